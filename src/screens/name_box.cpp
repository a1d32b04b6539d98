// The "ENTER FILENAME" box of NEW FILE: the one place where the keyboard is read.

#include "screens/name_box.h"

#include <cstdint>
#include <string>

#include "display/surface.h"
#include "display/text.h"
#include "machine/platform.h"
#include "state/current_state.h"

namespace {

constexpr uint8_t KeyBackspace = 8;
constexpr uint8_t KeyEnter = 13;
constexpr uint8_t KeyEsc = 27;
constexpr size_t MaxNameLength = 8;

bool IsNameCharacter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Stands for a close of the window asked for while the box waits for a key.
constexpr uint8_t KeyClosing = 0;

// Reads keys until one that the box acts on, upper-cased. Everything else is
// dropped without a trace, the line is not even redrawn.
uint8_t ReadAcceptedKey() {
  for (;;) {
    uint8_t c = CurrentPlatform->ReadKey();
    if (CurrentPlatform->ClosePending()) return KeyClosing;
    if (c == 0) {
      // An extended key comes as 0 and then its scan code. The scan code is not a
      // character the user typed: without dropping it too, the cursor keys would
      // type H, K, M and P and F7..F10 would type A..D.
      CurrentPlatform->ReadKey();
      if (CurrentPlatform->ClosePending()) return KeyClosing;
      continue;
    }
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    // Only what a name can hold gets through; a minus sign is not among it, so no
    // file of this program carries one.
    if (IsNameCharacter(c) || c == KeyBackspace || c == KeyEnter || c == KeyEsc) return c;
  }
}

}   // namespace

bool EnterFileName() {
  Bar(100, 90, 220, 115, 1);
  FrameRect(100, 90, 220, 115, 2);
  SetTextColours(2, 1);
  const std::string caption = "ENTER FILENAME";
  DrawText(static_cast<uint16_t>(160 - 4 * caption.size()), 93, caption);

  std::string name;
  for (;;) {
    // Redrawn over itself: the blank after the cursor wipes the cell where the
    // cursor stood before a Backspace.
    DrawText(124, 102, name + "_ ");
    const uint8_t key = ReadAcceptedKey();
    if (key == KeyClosing) return false;
    // Esc closes the box just as Enter does; there is no way back from NEW FILE.
    if (key == KeyEnter || key == KeyEsc) break;
    if (IsNameCharacter(key)) {
      if (name.size() < MaxNameLength) name += static_cast<char>(key);
    } else if (key == KeyBackspace && !name.empty()) {
      name.pop_back();
    }
  }
  Files.CurrentFileName = name;
  return true;
}
