#include "screens/save_failure_box.h"

#include <cstdint>
#include <string_view>

#include "display/image_block.h"
#include "display/surface.h"
#include "display/text.h"
#include "pointer/pointer.h"

namespace {
// Drawn like the file name box of NEW FILE.
constexpr uint16_t BoxX1 = 100, BoxY1 = 90, BoxX2 = 220, BoxY2 = 115;
constexpr uint16_t TitleY = 93, ReasonY = 102;
constexpr int BoxPixels = (BoxX2 - BoxX1 + 1) * (BoxY2 - BoxY1 + 1);

void DrawCentred(uint16_t y, std::string_view text) { DrawText(static_cast<uint16_t>(160 - 4 * text.size()), y, text); }
}   // namespace

std::string SaveFailureReason(const SaveResult& result) {
  switch (result.Failure) {
    case SaveFailure::DiskFull: return "DISK FULL";
    case SaveFailure::AccessDenied: return "NO ACCESS";
    case SaveFailure::NoFileName: return "NO FILE NAME";
    // The current folder was deleted under the program: nothing can be saved there.
    case SaveFailure::FolderGone: return "FOLDER GONE";
    // The new file is in place, but the folder could not be flushed.
    case SaveFailure::NotFlushed: return "POWER CUT RISK";
    case SaveFailure::Other:
    case SaveFailure::None: break;
  }
  return "ERROR " + std::to_string(result.Code);
}

std::string SaveFailureText(const SaveResult& result) {
  switch (result.Failure) {
    case SaveFailure::DiskFull: return "the disk is full";
    case SaveFailure::AccessDenied: return "access denied (is the file, its backup or the folder read-only?)";
    case SaveFailure::NoFileName: return "it has no file name";
    case SaveFailure::FolderGone: return "its folder is gone";
    case SaveFailure::NotFlushed:
      return "the folder could not be flushed to disk, so the saved file may not survive a power cut";
    case SaveFailure::Other:
    case SaveFailure::None: break;
  }
  return "error code " + std::to_string(result.Code);
}

void ShowSaveFailure(const SaveResult& result) {
  ImageBlock under[4 + BoxPixels];
  GetImage(BoxX1, BoxY1, BoxX2, BoxY2, under);

  Bar(BoxX1, BoxY1, BoxX2, BoxY2, 1);
  FrameRect(BoxX1, BoxY1, BoxX2, BoxY2, 2);
  SetTextColours(2, 1);
  DrawCentred(TitleY, "SAVE FAILED");
  DrawCentred(ReasonY, SaveFailureReason(result));

  WaitRelease();   // the press on "SAVE" itself
  WaitPress();
  WaitRelease();

  // Put back the colours only: the pointer may have moved over the box since
  // it was drawn, and its overlay bits must stay where it is now.
  const ImageBlock* pixel = under + 4;
  for (uint16_t y = BoxY1; y <= BoxY2; ++y)
    for (uint16_t x = BoxX1; x <= BoxX2; ++x) PutPixel(x, y, *pixel++ & ColourBits);
}
