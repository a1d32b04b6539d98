#pragma once
// The PC that the editor was written for, as one small interface: the video BIOS,
// the VGA colour and status registers, video memory, the ROM font, the keyboard BIOS
// and the mouse driver. Everything above src/machine talks to the machine only
// through this class; the backends (window, scripted runner) fill in how input
// arrives, how the screen is shown and how the process ends. Backends never call up
// into the program: what they need from it is handed down (SetCloseAction).

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "machine/mouse_driver.h"

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;
constexpr int ScreenBytes = 64000;
// Video memory is a whole 64 KiB segment, as on the PC: a 16-bit offset can never
// fall outside it. Only the first 64000 bytes are shown.
constexpr int VideoSegmentBytes = 65536;

constexpr uint8_t TextVideoMode = 0x03;   // the mode a DOS machine is found in
constexpr uint8_t GraphicsVideoMode = 0x13;

// A box of screen pixels: columns Left..Right-1 of rows Top..Bottom-1.
struct ScreenBox {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const ScreenBox&) const = default;
};
// At most this many boxes describe what changed; more changes give one box around them all.
constexpr int MaxChangedBoxes = 8;

// What the user chose when asked before closing with unsaved edits.
enum class CloseChoice { Save, Discard, Cancel };

// Commands the editor takes from the keyboard without reading it: Ctrl+Z undoes,
// Ctrl+Y and Ctrl+Shift+Z redo; TakeBank takes a bank the backend offered (OfferBank).
enum class EditCommand { None, Undo, Redo, TakeBank };

// One colour register as written: 6-bit components, only the low 6 bits count.
struct DacRegister {
  uint8_t R, G, B;
};

class Platform {
 public:
  Platform();
  virtual ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // --- Video BIOS ---------------------------------------------------------------
  uint8_t GetVideoMode() const { return VideoMode; }
  // Switches mode and clears video memory; mode 0x13 also loads that mode's
  // standard default palette into all 256 colour registers, as the BIOS does.
  void SetVideoMode(uint8_t mode);
  // Cursor of page 0, counted from 0.
  void SetCursorPosition(uint8_t column, uint8_t row);
  // Draws the glyph at the cursor cell with whole bytes (ink = colour, rest 0),
  // then advances the cursor one cell.
  void TeletypeOutput(uint8_t character, uint8_t colour);
  uint8_t CursorColumn() const { return CursorX; }
  uint8_t CursorRow() const { return CursorY; }

  // --- VGA ----------------------------------------------------------------------
  uint8_t* VideoMemory() { return Video; }
  const uint8_t* VideoMemory() const { return Video; }
  void WriteDac(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
  const DacRegister* DacRegisters() const { return Dac; }
  // Returns at the display's next vertical retrace. Backends present a changed
  // frame here and pace the caller at the display's refresh.
  virtual void WaitRetrace() = 0;

  // 8 bytes a glyph for codes 0..127, row 0 first, bit 7 the leftmost pixel.
  const uint8_t* RomFont() const;

  // --- Keyboard BIOS ------------------------------------------------------------
  // Blocks until a key is pressed; returns one character. An extended key returns
  // 0 and then, on the next call, its scan code. Keys pressed while the program
  // was not reading the keyboard are not kept.
  virtual uint8_t ReadKey() = 0;

  // --- Mouse driver (interrupt 0x33) --------------------------------------------
  void MouseGetState(uint16_t* buttons, uint16_t* x, uint16_t* y);    // function 3
  void MouseSetPosition(uint16_t x, uint16_t y);                      // function 4
  void MouseSetHorizontalRange(uint16_t minimum, uint16_t maximum);   // function 7
  void MouseSetVerticalRange(uint16_t minimum, uint16_t maximum);     // function 8
  void MouseSetRatio(uint16_t horizontal, uint16_t vertical);         // function 15
  const MouseDriver& Mouse() const { return Driver; }

  // --- Waiting --------------------------------------------------------------------
  // Called where the program waits for input and nothing has changed since its
  // last look: the backend may sleep until the next input event arrives.
  virtual void WaitForInput() = 0;

  // --- Edit commands --------------------------------------------------------------
  // Only while accepted (the program accepts them in the editor) do Ctrl+Z, Ctrl+Y
  // and Ctrl+Shift+Z become commands; otherwise, and when acceptance ends, they are
  // dropped. They never block: the program takes them when it looks.
  void AcceptEditCommands(bool accept);
  bool EditCommandPending() const { return !EditCommands.empty(); }
  // The oldest command waiting, or None.
  EditCommand TakeEditCommand();

  // --- The bank as the host sees it ----------------------------------------------
  // The program hands down how to lay out its bank and palette as the bytes of a
  // sprite file; a backend that exchanges pictures with its host (the page's sheets)
  // reads them through ReadBank. False before the program has handed it down.
  void SetBankReader(void (*reader)(std::vector<uint8_t>* fileBytes)) { BankReader = reader; }
  bool ReadBank(std::vector<uint8_t>* fileBytes) const;
  // A bank and palette as the bytes of a sprite file, from the host (the page's
  // imported sheet): while edit commands are accepted it waits as TakeBank, and the
  // editor takes it as one edit, which Ctrl+Z undoes. False, and nothing kept, while
  // they are not accepted.
  bool OfferBank(const std::vector<uint8_t>& fileBytes);
  // The bank offered with the oldest TakeBank waiting.
  bool TakeOfferedBank(std::vector<uint8_t>* fileBytes);

  // --- What the window shows around the screen -------------------------------------
  // The program tells which sprite file is open ("" for none, e.g. HEROES.GRF) and
  // whether the bank holds edits that are not on disk. Backends show it (a window
  // or page title) and may ask before closing while there are unsaved edits.
  void SetFileState(const std::string& fileName, bool unsaved);
  const std::string& OpenFileName() const { return FileName; }
  bool HasUnsavedEdits() const { return Unsaved; }
  // The title that tells it: "HEROES.GRF — grfedit", "*HEROES.GRF — grfedit" with
  // unsaved edits, "grfedit" with no file; `captured` adds how to free the mouse,
  // with `releaseKey` (the window's Ctrl+F10, the page's Esc).
  std::string Title(bool captured, const char* releaseKey = "Ctrl+F10") const;

  // Asks whether to save the unsaved edits of `fileName` before closing. Backends
  // without a way to ask discard them, as closing always did.
  virtual CloseChoice AskBeforeClose(const std::string& /*fileName*/) { return CloseChoice::Discard; }
  // Tells the user something the screen cannot (a save on closing that failed).
  virtual void ShowMessage(const std::string& text);
  // --- Current folder -------------------------------------------------------------
  // True once after the current folder was changed from outside the program (the
  // browser page's upload and delete); the file menu then lists it again. Backends
  // wake a WaitForInput when they note a change.
  bool TakeFolderChange();

  // --- Process --------------------------------------------------------------------
  // What happens when the user closes the window: set by the program at start. It
  // may wait for retraces and normally ends the process; when it returns, the close
  // was called off and the program goes on.
  void SetCloseAction(void (*action)()) { CloseAction = action; }
  [[noreturn]] virtual void ExitProgram(int status) = 0;
  // Prints "Runtime error N: <what>" on stderr, shows it where the backend can, and
  // ends the process with status N.
  [[noreturn]] void FatalError(int code, const std::string& what);

  // True when the screen or the colour registers changed since the last call of
  // MarkPresented; backends use it to present only what changed.
  bool FrameChanged() const;
  // Where the screen changed since the last MarkPresented: up to MaxChangedBoxes
  // boxes around the changed pixels; the whole screen when a colour
  // register changed (every pixel of that colour looks different). Returns the count,
  // 0 when nothing changed. A pointer move gives two small boxes, or one where the
  // old and the new place touch.
  int ChangedBoxes(ScreenBox* boxes) const;
  void MarkPresented();

 protected:
  // Takes the input that is waiting, without blocking. Called by every mouse read.
  virtual void PumpEvents() {}
  virtual void ShowFatalMessage(const std::string& /*text*/) {}
  // The user closed the window: runs the close action (a second close while it runs
  // is ignored); with none set, ends the process with status 0.
  void RequestClose();
  // A Ctrl+letter key from the user (letter 'A'..'Z'): queued as an edit command
  // when it is one and commands are accepted. Returns true when it was taken.
  bool TakeCtrlKey(char letter, bool shift);
  // The file state or the title's parts changed; backends redraw their title.
  virtual void FileStateChanged() {}
  void NoteFolderChange() { FolderChanged = true; }

  MouseDriver Driver;

 private:
  uint8_t VideoMode = TextVideoMode;
  uint8_t CursorX = 0, CursorY = 0;
  alignas(16) uint8_t Video[VideoSegmentBytes] = {};
  alignas(16) uint8_t PresentedVideo[ScreenBytes] = {};
  DacRegister Dac[256] = {};
  bool DacChanged = true;
  void (*CloseAction)() = nullptr;
  bool Closing = false;
  bool AcceptingEditCommands = false;
  std::deque<EditCommand> EditCommands;
  std::deque<std::vector<uint8_t>> OfferedBanks;
  void (*BankReader)(std::vector<uint8_t>* fileBytes) = nullptr;
  std::string FileName;
  bool Unsaved = false;
  bool FolderChanged = false;
};

// The machine the program runs on; set once by the program entry.
extern Platform* CurrentPlatform;

// Converts a 6-bit colour register component to 8 bits, as the display shows it.
inline uint8_t DacToEightBits(uint8_t v) {
  v &= 0x3F;
  return static_cast<uint8_t>((v << 2) | (v >> 4));
}

// Standard default palette of mode 0x13 (256 registers).
extern const std::array<DacRegister, 256> Mode13DefaultPalette;
