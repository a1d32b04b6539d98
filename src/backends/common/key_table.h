#pragma once
// What the keyboard BIOS makes of a key press that types no character, for every
// backend: control characters, and the extended keys that read as 0 followed by the
// PC scan code. A backend maps its own key codes (SDL scancodes, the browser's
// KeyboardEvent.code) to the neutral keys below and its modifier state to the
// neutral modifier bits; printable text comes from the backend's text input.

#include <cstdint>

#include "machine/platform.h"

// What a key press gives the keyboard read: nothing, one character, or 0 and a scan code.
struct KeyCode {
  int Count = 0;
  uint8_t Bytes[2] = {0, 0};
};

// The keys that can give a code, in an order whose runs (F1..F12, the cursor block,
// the letters, the digits 1..9 and 0) backends can map in one step.
enum HostKey : int {
  HostKeyF1 = 0,        // .. HostKeyF1 + 11 = F12
  HostKeyInsert = 12,   // Insert, Home, PgUp, Delete, End, PgDn, Right, Left, Down, Up
  HostKeyA = 22,        // .. HostKeyA + 25 = Z
  HostKeyDigit1 = 48,   // 1 .. 9, then 0
  HostKeyEnter = 58,
  HostKeyPadEnter = 59,
  HostKeyEscape = 60,
  HostKeyBackspace = 61,
  HostKeyTab = 62,
  HostKeyCount = 63
};
constexpr int HostKeyF12 = HostKeyF1 + 11;
constexpr int HostKeyHome = HostKeyInsert + 1;
constexpr int HostKeyPageUp = HostKeyInsert + 2;
constexpr int HostKeyEnd = HostKeyInsert + 4;
constexpr int HostKeyPageDown = HostKeyInsert + 5;
constexpr int HostKeyRight = HostKeyInsert + 6;
constexpr int HostKeyLeft = HostKeyInsert + 7;
constexpr int HostKeyDown = HostKeyInsert + 8;
constexpr int HostKeyUp = HostKeyInsert + 9;
constexpr int HostKeyZ = HostKeyA + 25;
constexpr int HostKeyDigit0 = HostKeyDigit1 + 9;

// Neutral modifier bits. Only the left Alt counts as Alt: the right one is AltGr on
// many layouts and types text.
constexpr int HostModLeftAlt = 1;
constexpr int HostModCtrl = 2;
constexpr int HostModShift = 4;

// The code of a neutral key with the given modifier bits; Count 0 for a key (or an
// out-of-range number) that gives no code.
KeyCode TranslateHostKey(int key, int modifiers);

// A key press that the host reports together with the character it types (0 for
// none), as the browser does: the table's code, or else the character when it is
// one of the PC's printable 7-bit ones and neither Alt nor Ctrl is held.
KeyCode TranslateKeyPress(int key, int modifiers, int character);

// The command key a neutral key press is (Ctrl+letter, F1..F12, Page Up, Page Down;
// none with the left Alt held), or one with Name None. Backends queue it while the
// program accepts command keys, and hand the press to the keyboard read otherwise.
CommandKey HostCommandKey(int key, int modifiers);
