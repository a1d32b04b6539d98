#pragma once
// The screenshot key (PrintScreen, or Ctrl+F5 where the desktop takes PrintScreen):
// the screen as it is shown, as SCREENnn.PNG in the current folder.

#include <cstdint>
#include <string>

#include "machine/platform.h"

// Writes the screen to the first free SCREEN00.PNG .. SCREEN99.PNG and returns that
// name, or "" when every name is taken or the file could not be written (which
// stderr tells).
std::string SaveScreenshot(const uint8_t* video, const DacRegister* dac);
