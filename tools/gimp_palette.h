#pragma once
// GIMP palette files (.gpl): "GIMP Palette", optional Name: and Columns: lines and
// # comments, then one colour a line as three numbers 0..255 and an optional name.

#include <string>
#include <vector>

#include "png_image.h"

bool WriteGimpPalette(const std::string& path, const std::string& name, const std::vector<RgbColour>& colours,
                      std::string* error);
// False with the reason (and the line number where it helps) when the file is no
// GIMP palette.
bool ReadGimpPalette(const std::string& path, std::vector<RgbColour>* colours, std::string* error);
