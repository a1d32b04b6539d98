#include "machine/platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "machine/rom_font.h"

Platform* CurrentPlatform = nullptr;

Platform::Platform() = default;
Platform::~Platform() = default;

const char* AnswerName(Answer answer) {
  switch (answer) {
    case Answer::Save: return "Save";
    case Answer::Discard: return "Discard";
    case Answer::Cancel: return "Cancel";
    case Answer::Replace: return "Replace";
  }
  return "";
}

bool Platform::TakeCloseRequest() {
  const bool requested = CloseRequested;
  CloseRequested = false;
  return requested;
}

bool Platform::TakeOpenRequest(std::string* base) {
  if (!OpenRequested) return false;
  OpenRequested = false;
  *base = OpenRequest;
  return true;
}

bool Platform::TakeBankRequest() {
  const bool requested = BankRequested;
  BankRequested = false;
  return requested;
}

void Platform::AcceptBanks(bool accept) {
  AcceptingBanks = accept;
  if (!accept) OfferedBanks.clear();
}

bool Platform::OfferBank(const std::vector<uint8_t>& fileBytes) {
  if (!AcceptingBanks || OfferedBanks.size() >= 4) return false;
  OfferedBanks.push_back(fileBytes);
  return true;
}

bool Platform::TakeOfferedBank(std::vector<uint8_t>* fileBytes) {
  if (OfferedBanks.empty()) return false;
  *fileBytes = std::move(OfferedBanks.front());
  OfferedBanks.pop_front();
  return true;
}

void Platform::AcceptCommandKeys(bool accept) {
  AcceptingCommandKeys = accept;
  if (!accept) CommandKeys.clear();
}

CommandKey Platform::TakeCommandKey() {
  if (CommandKeys.empty()) return {};
  const CommandKey key = CommandKeys.front();
  CommandKeys.pop_front();
  return key;
}

bool Platform::QueueCommandKey(const CommandKey& key) {
  if (!AcceptingCommandKeys || key.Name == CommandKeyName::None) return false;
  // A held key repeats; a few waiting are plenty.
  if (CommandKeys.size() < 64) CommandKeys.push_back(key);
  return true;
}

void Platform::SetTitle(const std::string& title, bool unsaved) {
  if (title == WindowTitle && unsaved == Unsaved) return;
  WindowTitle = title;
  Unsaved = unsaved;
  FileStateChanged();
}

void Platform::ShowMessage(const std::string& text) {
  // Written out piece by piece: printf's formatting is not needed for this, and the
  // browser edition would carry it for this one use.
  std::fputs("grfedit: ", stderr);
  std::fputs(text.c_str(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void Platform::SetVideoMode(uint8_t mode) {
  VideoMode = mode;
  std::memset(Video, 0, sizeof Video);
  CursorX = 0;
  CursorY = 0;
  if (mode == GraphicsVideoMode) {
    std::memcpy(Dac, Mode13DefaultPalette.data(), sizeof Dac);
    DacChanged = true;
  }
}

void Platform::SetCursorPosition(uint8_t column, uint8_t row) {
  CursorX = column;
  CursorY = row;
}

void Platform::TeletypeOutput(uint8_t character, uint8_t colour) {
  // The few control characters the teletype acts on; no caller sends them, but a
  // stray one must not draw garbage.
  switch (character) {
    case 7: return;
    case 8:
      if (CursorX > 0) --CursorX;
      return;
    case 10:
      if (CursorY < 24) ++CursorY;
      return;
    case 13: CursorX = 0; return;
    default: break;
  }
  if (CursorX < 40 && CursorY < 25) {
    const uint8_t* glyph = RomFont() + 8 * (character & 0x7F);
    for (int i = 0; i < 8; ++i) {
      uint8_t* row = Video + (CursorY * 8 + i) * ScreenWidth + CursorX * 8;
      for (int j = 0; j < 8; ++j) row[j] = (glyph[i] & (0x80 >> j)) ? colour : 0;
    }
  }
  if (++CursorX >= 40) {
    CursorX = 0;
    if (CursorY < 24) ++CursorY;
  }
}

void Platform::WriteDac(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  // The DAC keeps only 6 bits of each component.
  Dac[index] = {static_cast<uint8_t>(red & 0x3F), static_cast<uint8_t>(green & 0x3F),
                static_cast<uint8_t>(blue & 0x3F)};
  DacChanged = true;
}

const uint8_t* Platform::RomFont() const { return RomFontGlyphs; }

void Platform::MouseGetState(uint16_t* buttons, uint16_t* x, uint16_t* y) {
  PumpEvents();
  *buttons = Driver.Buttons;
  *x = Driver.X;
  *y = Driver.Y;
}

void Platform::MouseSetPosition(uint16_t x, uint16_t y) { Driver.SetPosition(x, y); }
void Platform::MouseSetHorizontalRange(uint16_t minimum, uint16_t maximum) {
  Driver.SetHorizontalRange(minimum, maximum);
}
void Platform::MouseSetVerticalRange(uint16_t minimum, uint16_t maximum) { Driver.SetVerticalRange(minimum, maximum); }
void Platform::MouseSetRatio(uint16_t horizontal, uint16_t vertical) { Driver.SetRatio(horizontal, vertical); }

void Platform::FatalError(int code, const std::string& what) {
  const std::string text = "Runtime error " + std::to_string(code) + ": " + what;
  std::fputs(text.c_str(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  ShowFatalMessage(text);
  ExitProgram(code);
  std::abort();   // ExitProgram does not come back
}

void BuildColourTable(const DacRegister* dac, ColourWordOrder order, uint32_t* table) {
  for (int i = 0; i < 256; ++i) {
    const uint32_t red = DacToEightBits(dac[i].R), green = DacToEightBits(dac[i].G), blue = DacToEightBits(dac[i].B);
    const uint32_t rgb = order == ColourWordOrder::Argb ? red << 16 | green << 8 | blue : blue << 16 | green << 8 | red;
    table[i] = 0xFF000000u | rgb;
  }
}

bool Platform::FrameChanged() const { return DacChanged || std::memcmp(Video, PresentedVideo, ScreenBytes) != 0; }

namespace {

// Changed pixels closer than this across (or in touching rows) belong to one box:
// converting a few unchanged pixels costs less than one more box to show.
constexpr int JoinGap = 16;

uint64_t Word(const uint8_t* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The first and last differing columns of one row (the row differs somewhere), by
// comparing eight pixels at a time, then single pixels at the ends.
struct Run {
  int Left, Right;   // Right is one past the last changed pixel
};

int RunsOfRow(const uint8_t* now, const uint8_t* before, Run* runs, int maxRuns) {
  int count = 0;
  for (int x = 0; x < ScreenWidth; x += 8) {
    if (Word(now + x) == Word(before + x)) continue;
    int left = x;
    while (now[left] == before[left]) ++left;
    int right = x + 8;
    while (now[right - 1] == before[right - 1]) --right;
    // A run close to the one before joins it, and so does any run once the list is full.
    const bool joins = count > 0 && (left - runs[count - 1].Right <= JoinGap || count == maxRuns);
    if (joins) {
      runs[count - 1].Right = right;
    } else {
      runs[count++] = {left, right};
    }
  }
  return count;
}

}   // namespace

int Platform::ChangedBoxes(ScreenBox* boxes) const {
  if (DacChanged) {
    boxes[0] = {0, 0, ScreenWidth, ScreenHeight};
    return 1;
  }
  int count = 0;
  bool overflow = false;
  ScreenBox all{ScreenWidth, ScreenHeight, 0, 0};
  for (int y = 0; y < ScreenHeight; ++y) {
    const uint8_t* now = Video + y * ScreenWidth;
    const uint8_t* before = PresentedVideo + y * ScreenWidth;
    if (std::memcmp(now, before, ScreenWidth) == 0) continue;
    Run runs[MaxChangedBoxes];
    const int runCount = RunsOfRow(now, before, runs, MaxChangedBoxes);
    for (int r = 0; r < runCount; ++r) {
      const Run run = runs[r];
      all = {std::min(all.Left, run.Left), std::min(all.Top, y), std::max(all.Right, run.Right), y + 1};
      if (overflow) continue;
      // A box that reached the row above and lies near this run grows by it.
      ScreenBox* into = nullptr;
      for (int b = 0; b < count; ++b) {
        ScreenBox& box = boxes[b];
        if (box.Bottom == y + 1 || box.Bottom == y) {
          if (run.Left <= box.Right + JoinGap && run.Right >= box.Left - JoinGap) {
            if (!into) {
              into = &box;
              box = {std::min(box.Left, run.Left), box.Top, std::max(box.Right, run.Right), y + 1};
            } else {
              // The run joins two boxes: the later one is folded into the first.
              *into = {std::min(into->Left, box.Left), std::min(into->Top, box.Top), std::max(into->Right, box.Right),
                       y + 1};
              box = boxes[--count];
              --b;
            }
          }
        }
      }
      if (into) continue;
      if (count == MaxChangedBoxes) {
        overflow = true;
        continue;
      }
      boxes[count++] = {run.Left, y, run.Right, y + 1};
    }
  }
  if (overflow) {
    boxes[0] = all;
    return 1;
  }
  return count;
}

void Platform::MarkPresented() {
  std::memcpy(PresentedVideo, Video, ScreenBytes);
  DacChanged = false;
}

bool Platform::TakeFolderChange() {
  const bool changed = FolderChanged;
  FolderChanged = false;
  return changed;
}
