// The key table the window and the page share: the keyboard BIOS's codes for keys
// that type no character, and what a press with its typed character reads as.
#include <gtest/gtest.h>

#include "backends/common/key_table.h"

namespace {

// One row of a translation table. `what` labels a failure, `count` is the number of code bytes
// expected, and `first` and `second` matter only as far as `count` reaches, so unused ones are
// written as 0.
struct Case {
  const char* what;
  int key, modifiers, character;
  int count;
  uint8_t first, second;
};

// Runs a table through one of two translators: with withCharacter set, the typed character is
// passed along; otherwise the `character` column is ignored.
void ExpectCases(const Case* cases, size_t n, bool withCharacter) {
  for (size_t i = 0; i < n; ++i) {
    const Case& c = cases[i];
    const KeyCode k =
        withCharacter ? TranslateKeyPress(c.key, c.modifiers, c.character) : TranslateHostKey(c.key, c.modifiers);
    EXPECT_EQ(k.Count, c.count) << c.what;
    // The bytes are compared only when the translation returned them, so a wrong count is reported
    // once by the check above and not again through bytes that carry no meaning.
    if (k.Count >= 1) {
      EXPECT_EQ(k.Bytes[0], c.first) << c.what;
    }
    if (k.Count == 2) {
      EXPECT_EQ(k.Bytes[1], c.second) << c.what;
    }
  }
}

// A count of 1 is a plain character code; a count of 2 is an extended code, whose first byte is 0
// and whose second tells the key. Rows such as HostKeyF1 + 9 for F10 rely on the host key
// constants being consecutive. The codes themselves are not: F10 gives 0x44 but F11 gives 0x85.
// The last two rows probe both ends of the table, with -1 for no key and HostKeyCount for one past
// the last.
TEST(KeyTable, GivesControlCharactersAndExtendedCodesAsThePcKeyboardBios) {
  // Codes of the PC keyboard BIOS (interrupt 0x16) for these combinations.
  const Case cases[] = {
      {"enter", HostKeyEnter, 0, 0, 1, 13, 0},
      {"keypad enter", HostKeyPadEnter, 0, 0, 1, 13, 0},
      {"ctrl+enter", HostKeyEnter, HostModCtrl, 0, 1, 10, 0},
      {"alt+enter", HostKeyEnter, HostModLeftAlt, 0, 2, 0, 0x1C},
      {"esc", HostKeyEscape, 0, 0, 1, 27, 0},
      {"alt+esc", HostKeyEscape, HostModLeftAlt, 0, 2, 0, 0x01},
      {"backspace", HostKeyBackspace, 0, 0, 1, 8, 0},
      {"ctrl+backspace", HostKeyBackspace, HostModCtrl, 0, 1, 127, 0},
      {"tab", HostKeyTab, 0, 0, 1, 9, 0},
      {"shift+tab", HostKeyTab, HostModShift, 0, 2, 0, 0x0F},
      {"ctrl+tab", HostKeyTab, HostModCtrl, 0, 2, 0, 0x94},
      {"f1", HostKeyF1, 0, 0, 2, 0, 0x3B},
      {"f10", HostKeyF1 + 9, 0, 0, 2, 0, 0x44},
      {"f11", HostKeyF1 + 10, 0, 0, 2, 0, 0x85},
      {"shift+f1", HostKeyF1, HostModShift, 0, 2, 0, 0x54},
      {"ctrl+f1", HostKeyF1, HostModCtrl, 0, 2, 0, 0x5E},
      {"alt+f12", HostKeyF12, HostModLeftAlt, 0, 2, 0, 0x8C},
      {"insert", HostKeyInsert, 0, 0, 2, 0, 0x52},
      {"delete", HostKeyInsert + 3, 0, 0, 2, 0, 0x53},
      {"page down", HostKeyInsert + 5, 0, 0, 2, 0, 0x51},
      {"up", HostKeyUp, 0, 0, 2, 0, 0x48},
      {"ctrl+left", HostKeyInsert + 7, HostModCtrl, 0, 2, 0, 0x73},
      {"alt+up", HostKeyUp, HostModLeftAlt, 0, 2, 0, 0x98},
      {"ctrl+a", HostKeyA, HostModCtrl, 0, 1, 1, 0},
      {"ctrl+z", HostKeyZ, HostModCtrl, 0, 1, 26, 0},
      {"alt+q", HostKeyA + 16, HostModLeftAlt, 0, 2, 0, 0x10},
      {"alt+m", HostKeyA + 12, HostModLeftAlt, 0, 2, 0, 0x32},
      {"alt+1", HostKeyDigit1, HostModLeftAlt, 0, 2, 0, 0x78},
      {"alt+0", HostKeyDigit0, HostModLeftAlt, 0, 2, 0, 0x81},
      {"a alone types text", HostKeyA, 0, 0, 0, 0, 0},
      {"7 alone types text", HostKeyDigit1 + 6, 0, 0, 0, 0, 0},
      {"no key", -1, HostModLeftAlt, 0, 0, 0, 0},
      {"past the table", HostKeyCount, 0, 0, 0, 0, 0},
  };
  // Without the character, a letter or digit pressed alone must give a count of 0, which leaves it
  // to be handled as text.
  ExpectCases(cases, std::size(cases), false);
}

// Pins which source wins when a press has both a key and a character. A key with a code of its own
// goes by that code: Alt+A gives 0, 0x1E although 'a' came with it. Otherwise the character is
// used if it is printable and fits 7 bits, so 127, 7 and 0xE9 give nothing. Ctrl blocks that
// fallback, as the row with '-' shows, while the AltGr row passes no modifier and therefore types
// '@'.
TEST(KeyTable, APressWithItsCharacterTypesOnlyPlainPrintableCharacters) {
  const Case cases[] = {
      {"a", HostKeyA, 0, 'a', 1, 'a', 0},
      {"shift+a", HostKeyA, HostModShift, 'A', 1, 'A', 0},
      {"a key of no table entry", -1, 0, '-', 1, '-', 0},
      {"AltGr (right Alt) types", -1, 0, '@', 1, '@', 0},
      {"alt+a is its scan code, not text", HostKeyA, HostModLeftAlt, 'a', 2, 0, 0x1E},
      {"ctrl+c is 3, not text", HostKeyA + 2, HostModCtrl, 'c', 1, 3, 0},
      {"ctrl with a key of no entry types nothing", -1, HostModCtrl, '-', 0, 0, 0},
      {"enter is 13 whatever it reports", HostKeyEnter, 0, 13, 1, 13, 0},
      {"a character beyond 7 bits", -1, 0, 0xE9, 0, 0, 0},
      {"delete (127) is not printable", -1, 0, 127, 0, 0, 0},
      {"a control character", -1, 0, 7, 0, 0, 0},
  };
  ExpectCases(cases, std::size(cases), true);
}

// Ctrl is required for a letter but not for a function or page key, and Alt beside Ctrl rules the
// letter out. Which holds the capital letter whatever Shift says, the function key's number from
// 1, or 0 for the page keys; HostKeyA + 18 is S, so Ctrl with it expects 'S'.
TEST(KeyTable, CommandKeysAreCtrlLettersFunctionAndPageKeys) {
  struct CommandCase {
    const char* What;
    int Key, Modifiers;
    CommandKeyName Name;
    uint8_t Which;
  };
  const CommandCase cases[] = {
      {"ctrl+s", HostKeyA + 18, HostModCtrl, CommandKeyName::Letter, 'S'},
      {"ctrl+shift+z", HostKeyZ, HostModCtrl | HostModShift, CommandKeyName::Letter, 'Z'},
      {"s alone is text", HostKeyA + 18, 0, CommandKeyName::None, 0},
      {"ctrl+alt+s is not one", HostKeyA + 18, HostModCtrl | HostModLeftAlt, CommandKeyName::None, 0},
      {"f1", HostKeyF1, 0, CommandKeyName::Function, 1},
      {"ctrl+f5", HostKeyF1 + 4, HostModCtrl, CommandKeyName::Function, 5},
      {"f12", HostKeyF12, 0, CommandKeyName::Function, 12},
      {"page up", HostKeyPageUp, 0, CommandKeyName::PageUp, 0},
      {"page down", HostKeyPageDown, 0, CommandKeyName::PageDown, 0},
      {"home is not one", HostKeyInsert + 1, 0, CommandKeyName::None, 0},
      {"ctrl+1 is not one", HostKeyDigit1, HostModCtrl, CommandKeyName::None, 0},
      {"no key", -1, HostModCtrl, CommandKeyName::None, 0},
  };
  for (const CommandCase& c : cases) {
    const CommandKey key = HostCommandKey(c.Key, c.Modifiers);
    EXPECT_EQ(key.Name, c.Name) << c.What;
    // When no command is expected only the name is pinned; the other fields are left open for such
    // a key.
    if (c.Name == CommandKeyName::None) continue;
    EXPECT_EQ(key.Which, c.Which) << c.What;
    // The modifiers are bit masks, so the test against 0 turns the masked value into the bool that
    // the key reports. This also shows that Ctrl+F5 keeps its Ctrl flag instead of passing as
    // plain F5.
    EXPECT_EQ(key.Ctrl, (c.Modifiers & HostModCtrl) != 0) << c.What;
    EXPECT_EQ(key.Shift, (c.Modifiers & HostModShift) != 0) << c.What;
  }
}

}   // namespace
