#include "program/program.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "display/image_block.h"
#include "display/surface.h"
#include "machine/platform.h"
#include "pointer/pointer.h"
#include "screens/editor_commands.h"
#include "screens/editor_screen.h"
#include "screens/file_menu.h"
#include "screens/file_state.h"
#include "screens/slider_images.h"
#include "sprites/catalogue.h"
#include "sprites/disk_state.h"
#include "sprites/sprite_bank.h"
#include "sprites/sprite_file.h"
#include "state/current_state.h"

uint16_t SavedVideoMode = 0;
std::string StartFileName;

namespace {
// The run-time library's code for a heap that cannot grant a block.
constexpr int ErrorOutOfMemory = 203;

ImageBlock* AllocateBlock(size_t bytes, const char* what) {
  auto* block = new (std::nothrow) ImageBlock[bytes];
  if (!block) CurrentPlatform->FatalError(ErrorOutOfMemory, std::string("out of memory for the ") + what);
  std::memset(block, 0, bytes);
  return block;
}
}   // namespace

void RunProgram(Platform& platform) {
  CurrentPlatform = &platform;
  StartUp();
  MainCycle();
}

void StartUp() {
  InitDisplay();
  InitPointer();
  SavedVideoMode = CurrentPlatform->GetVideoMode();
  // Obtained once and kept until the process ends.
  SpriteBlock = AllocateBlock(SpriteBlockBytes, "sprite bank");
  Clipboard = AllocateBlock(ClipboardBytes, "clipboard");
  SetDrawSegment(ScreenSurface());
  SetMode13();
  GetImage(0, 0, 19, 22, Clipboard);
  BuildPointer();

  BuildSliderImages();

  SetMouseRatio(2, 10);
  SetMouseRange(0, 0, 1216, 182);
  SetMousePosition(0, 0);
  ScanSpriteFiles();
  Files.SelectedFile = 1;
  // A file named on the command line is selected on the page that holds it.
  if (const uint16_t place = ShowPageOfSpriteFile(StartFileName); place != 0) Files.SelectedFile = place;
  Files.CurrentFileName = SpriteFileCount > 0 ? SpriteFileList[Files.SelectedFile] : std::string();
}

void MainCycle() {
  for (;;) {
    if (RunFileMenu() == MenuChoice::Quit) Shutdown();
    EnterEditor();
    // Closing the window ends the program as QUIT does, once unsaved edits are
    // saved or given up.
    if (RunEditor() == EditorExit::Close) Shutdown();
  }
}

void Shutdown() {
  FadeOut();
  CurrentPlatform->SetVideoMode(static_cast<uint8_t>(SavedVideoMode));
  CurrentPlatform->ExitProgram(0);
  std::abort();   // ExitProgram does not come back
}

void FadeOut() {
  // 32 steps of 2 down from the palette: the last step subtracts 62, so a
  // component of 63 ends at 1, just short of black, before the mode switch.
  // Registers 64..255 keep the pointer's colours throughout.
  for (uint16_t step = 0; step <= 62; step += 2) {
    WaitRetrace();
    for (uint16_t k = 0; k <= 63; ++k) {
      const uint8_t r = static_cast<uint8_t>(Palette[k].R);
      const uint8_t g = static_cast<uint8_t>(Palette[k].G);
      const uint8_t b = static_cast<uint8_t>(Palette[k].B);
      SetDacColour(k, r > step ? r - step : 0, g > step ? g - step : 0, b > step ? b - step : 0);
    }
  }
}
