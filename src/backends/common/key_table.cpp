// The keyboard BIOS's codes for the keys that type no character.
#include "backends/common/key_table.h"

namespace {

KeyCode Character(uint8_t c) {
  KeyCode k;
  k.Count = 1;
  k.Bytes[0] = c;
  return k;
}

// Bytes[0] keeps its default 0, the prefix that tells the reader a scan code follows.
KeyCode Extended(uint8_t scan) {
  KeyCode k;
  k.Count = 2;
  k.Bytes[1] = scan;
  return k;
}

// PC scan codes of the letter keys A..Z (by position, as the keyboard sends them).
constexpr uint8_t LetterScanCode[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Function keys F1..F12: alone, with Shift, with Ctrl, with Alt.
constexpr uint8_t FunctionScanCode[4][12] = {{0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x85, 0x86},
                                             {0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x87, 0x88},
                                             {0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x89, 0x8A},
                                             {0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x8B, 0x8C}};

// The cursor block in HostKey order: Insert, Home, PgUp, Delete, End, PgDn, Right,
// Left, Down, Up; alone, with Ctrl, with Alt.
constexpr uint8_t CursorScanCode[3][10] = {{0x52, 0x47, 0x49, 0x53, 0x4F, 0x51, 0x4D, 0x4B, 0x50, 0x48},
                                           {0x92, 0x77, 0x84, 0x93, 0x75, 0x76, 0x74, 0x73, 0x91, 0x8D},
                                           {0xA2, 0x97, 0x99, 0xA3, 0x9F, 0xA1, 0x9D, 0x9B, 0xA0, 0x98}};

}   // namespace

// Each run of keys is tested by range and its offset indexes a table, so the tables must keep the
// order of HostKey. A result with Count 0 is meaningful: it lets TranslateKeyPress fall back to
// the typed character.
KeyCode TranslateHostKey(int key, int modifiers) {
  const bool alt = (modifiers & HostModLeftAlt) != 0;
  const bool ctrl = (modifiers & HostModCtrl) != 0;
  const bool shift = (modifiers & HostModShift) != 0;

  if (key >= HostKeyF1 && key <= HostKeyF12) {
    // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift: Ctrl+Shift+F1 takes row
    // 2 and gives 0x5E.
    const int row = alt ? 3 : ctrl ? 2 : shift ? 1 : 0;
    return Extended(FunctionScanCode[row][key - HostKeyF1]);
  }
  if (key >= HostKeyInsert && key <= HostKeyUp) {
    // Shift has no row here, so Shift+Home gives 0x47 just as Home alone does.
    const int row = alt ? 2 : ctrl ? 1 : 0;
    return Extended(CursorScanCode[row][key - HostKeyInsert]);
  }
  if (key >= HostKeyA && key <= HostKeyZ) {
    const int letter = key - HostKeyA;
    if (alt) return Extended(LetterScanCode[letter]);
    // Ctrl+A..Ctrl+Z become 1..26, so Ctrl+C gives 3. Alt was tested first and wins when both are
    // held.
    if (ctrl) return Character(static_cast<uint8_t>(letter + 1));
    return {};
  }
  if (key >= HostKeyDigit1 && key <= HostKeyDigit0) {
    // Alt+1 .. Alt+9, Alt+0 read as 0x78 .. 0x81.
    if (alt) return Extended(static_cast<uint8_t>(0x78 + key - HostKeyDigit1));
    return {};
  }
  switch (key) {
    case HostKeyEnter:
    case HostKeyPadEnter:
      if (alt) return Extended(0x1C);
      // Ctrl turns the carriage return (13) into a line feed (10); Shift changes nothing.
      return Character(ctrl ? 10 : 13);
    case HostKeyEscape:
      if (alt) return Extended(0x01);
      return Character(27);
    case HostKeyBackspace:
      if (alt) return Extended(0x0E);
      return Character(ctrl ? 127 : 8);
    case HostKeyTab:
      // Tab is the one key in this switch that tells Shift apart, and only when neither Alt nor
      // Ctrl is held.
      if (alt) return Extended(0xA5);
      if (ctrl) return Extended(0x94);
      if (shift) return Extended(0x0F);
      return Character(9);
    default: return {};
  }
}

// The table goes first, so Enter reported with character 13 still gets its code, although 13 is
// below the printable range.
KeyCode TranslateKeyPress(int key, int modifiers, int character) {
  const KeyCode code = TranslateHostKey(key, modifiers);
  if (code.Count > 0) return code;
  // Ctrl or Alt with a key the table does not know gives nothing, even if the host reports a
  // character. Delete (127) and everything above it are refused too, so the cast to a byte loses
  // nothing.
  if ((modifiers & (HostModLeftAlt | HostModCtrl)) != 0 || character < 32 || character >= 127) return {};
  return Character(static_cast<uint8_t>(character));
}

CommandKey HostCommandKey(int key, int modifiers) {
  CommandKey command;
  if ((modifiers & HostModLeftAlt) != 0) return command;
  // These flags are set for any key without Alt, even one that ends with no command, so callers
  // must look at Name first.
  command.Ctrl = (modifiers & HostModCtrl) != 0;
  command.Shift = (modifiers & HostModShift) != 0;
  if (key >= HostKeyF1 && key <= HostKeyF12) {
    command.Name = CommandKeyName::Function;
    // Function keys count from 1: F1 gives 1 and F12 gives 12.
    command.Which = static_cast<uint8_t>(key - HostKeyF1 + 1);
  } else if (key == HostKeyPageUp || key == HostKeyPageDown) {
    command.Name = key == HostKeyPageUp ? CommandKeyName::PageUp : CommandKeyName::PageDown;
  } else if (key >= HostKeyA && key <= HostKeyZ && command.Ctrl) {
    command.Name = CommandKeyName::Letter;
    // The letter is a capital whether or not Shift is held; Shift is told only by its flag.
    command.Which = static_cast<uint8_t>('A' + key - HostKeyA);
  }
  return command;
}
