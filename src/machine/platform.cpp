#include "machine/platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/rom_font.h"

Platform* CurrentPlatform = nullptr;

Platform::Platform() = default;
Platform::~Platform() = default;

void Platform::RequestClose() {
  if (Closing) return;
  if (!CloseAction) ExitProgram(0);
  Closing = true;
  CloseAction();
  // The action came back: the user chose to carry on.
  Closing = false;
}

void Platform::AcceptEditCommands(bool accept) {
  AcceptingEditCommands = accept;
  if (!accept) EditCommands.clear();
}

EditCommand Platform::TakeEditCommand() {
  if (EditCommands.empty()) return EditCommand::None;
  const EditCommand command = EditCommands.front();
  EditCommands.pop_front();
  return command;
}

bool Platform::TakeCtrlKey(char letter, bool shift) {
  EditCommand command = EditCommand::None;
  if (letter == 'Z') command = shift ? EditCommand::Redo : EditCommand::Undo;
  if (letter == 'Y' && !shift) command = EditCommand::Redo;
  if (command == EditCommand::None || !AcceptingEditCommands) return false;
  // A held key repeats; a few waiting are plenty.
  if (EditCommands.size() < 64) EditCommands.push_back(command);
  return true;
}

void Platform::SetFileState(const std::string& fileName, bool unsaved) {
  if (fileName == FileName && unsaved == Unsaved) return;
  FileName = fileName;
  Unsaved = unsaved;
  FileStateChanged();
}

std::string Platform::Title(bool captured) const {
  std::string title;
  if (Unsaved) title += "*";
  if (!FileName.empty()) title += FileName + " \u2014 ";
  title += "grfedit";
  if (captured) title += " \u2014 Ctrl+F10 releases the mouse";
  return title;
}

void Platform::ShowMessage(const std::string& text) {
  std::fprintf(stderr, "grfedit: %s\n", text.c_str());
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
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  ShowFatalMessage(text);
  ExitProgram(code);
  std::abort();   // ExitProgram does not come back
}

bool Platform::FrameChanged() const { return DacChanged || std::memcmp(Video, PresentedVideo, ScreenBytes) != 0; }

void Platform::MarkPresented() {
  std::memcpy(PresentedVideo, Video, ScreenBytes);
  DacChanged = false;
}

bool Platform::TakeFolderChange() {
  const bool changed = FolderChanged;
  FolderChanged = false;
  return changed;
}
