#pragma once
// Program start, the endless cycle between file menu and editor, and the way out.

#include <cstdint>
#include <string>

class Platform;

extern uint16_t SavedVideoMode;   // the video mode found at start, restored at the exit
// Base name of a sprite file named on the command line, selected at start as a
// click on its name would; "" selects the first listed file.
extern std::string StartFileName;

// Runs the program on the given machine; never returns.
[[noreturn]] void RunProgram(Platform& platform);
void StartUp();
[[noreturn]] void MainCycle();
// Fades out, restores the video mode found at start and ends with status 0.
[[noreturn]] void Shutdown();
void FadeOut();
