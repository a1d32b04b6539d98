#pragma once
// Program start, the endless cycle between file menu and editor, and the way out.

#include <cstdint>
#include <string>

#include "display/image_block.h"

class Platform;

extern uint16_t SavedVideoMode;
extern ImageBlock KnobImage[68];
extern ImageBlock TrackImage[68];
extern std::string CurrentFileName;
extern uint16_t SelectedFile;
extern uint16_t CurrentRow, CurrentColumn, CurrentColour;
extern uint16_t SliderPos[4];   // 1..3: R, G, B

// Runs the program on the given machine; never returns.
[[noreturn]] void RunProgram(Platform& platform);
void StartUp();
// Draws the slider knob and track at the top left and captures them.
void BuildSliderImages();
[[noreturn]] void MainCycle();
void EnterEditor();
[[noreturn]] void Shutdown();
void FadeOut();
