#pragma once
// Writes the screen as an indexed PNG whose palette is the 256 colour registers.
#include <cstdint>
#include <string>

#include "machine/platform.h"

// `pixels` holds 320x200 whole pixel bytes. Returns false when the file cannot be written.
bool WriteScreenPng(const std::string& path, const uint8_t* pixels, const DacRegister* dac);
