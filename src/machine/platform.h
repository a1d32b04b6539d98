#pragma once
// The PC that the editor was written for, as one small interface: the video BIOS,
// the VGA colour and status registers, video memory, the ROM font, the keyboard BIOS
// and the mouse driver. Everything above src/machine talks to the machine only
// through this class; the backends (window, scripted runner) fill in how input
// arrives, how the screen is shown and how the process ends. Backends never call up
// into the program: what the user asks of it (closing, command keys) waits here
// until the program looks, and what the backends show of it is handed down (the
// title, the questions).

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

// The answers a question can offer.
enum class Answer { Save, Discard, Cancel, Replace };

// What a question is about.
enum class QuestionKind {
  Close,     // closing the window with unsaved edits
  Menu,      // leaving the editor for the menu with unsaved edits
  NewFile,   // a new file under the name of an existing one
};

// A question the program asks the user at the window's level (a message box with
// buttons), e.g. before closing with unsaved edits.
struct Question {
  QuestionKind Kind = QuestionKind::Close;
  std::string FileName;              // the sprite file it is about ("" for a new one)
  std::string Title;                 // the box's title
  std::string Text;                  // the question itself
  Answer Answers[3] = {};            // the buttons, in order: the first is the default, the
  int AnswerCount = 0;               // last the one Esc gives
  Answer Unasked = Answer::Cancel;   // what counts when the machine has no way to ask
};
// The words on an answer's button ("Save", ...).
const char* AnswerName(Answer answer);

// A key that is a command rather than typed text: Ctrl+letter, a function key, Page
// Up or Page Down, with the modifiers held.
enum class CommandKeyName : uint8_t { None, Letter, Function, PageUp, PageDown };
struct CommandKey {
  CommandKeyName Name = CommandKeyName::None;
  uint8_t Which = 0;   // 'A'..'Z' for a letter (always with Ctrl), 1..12 for a function key
  bool Ctrl = false, Shift = false;
  bool operator==(const CommandKey&) const = default;
};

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
  // was not reading the keyboard are not kept. A close asked for while it waits
  // ends the wait too: it then returns 0, with ClosePending() true.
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

  // --- Command keys -------------------------------------------------------------
  // Only while accepted (the program accepts them on its screens, never while it
  // reads the keyboard) do Ctrl+letter, the function keys, Page Up and Page Down
  // become command keys; otherwise they reach the keyboard read as the BIOS gives
  // them, and queued ones are dropped when acceptance ends. They never block: the
  // program takes them when it looks.
  void AcceptCommandKeys(bool accept);
  bool AcceptsCommandKeys() const { return AcceptingCommandKeys; }
  // The oldest key waiting, or one with Name None.
  CommandKey TakeCommandKey();

  // --- Requests ---------------------------------------------------------------------
  // The user asked to close the window. The request waits until the program takes it
  // at one of its waiting points; a second close before then is the same request.
  bool ClosePending() const { return CloseRequested; }
  bool TakeCloseRequest();
  // A sprite file picked outside the screens (the page's side list), by its base
  // name: true once, with the name, for the program to show it.
  bool TakeOpenRequest(std::string* base);
  // True when a close, a command key, a picked file, a note of a changed folder, an
  // ask for the bank or an offered bank
  // waits for the program: its input waits end for these as for a change of the mouse.
  bool InputPending() const {
    return CloseRequested || !CommandKeys.empty() || FolderChanged || OpenRequested || BankRequested ||
           !OfferedBanks.empty();
  }

  // --- The bank as the host sees it ----------------------------------------------
  // A backend that exchanges pictures with its host (the page's sheets) asks for the
  // bank with RequestBank; the program takes the request at its waiting points and
  // hands the bank and palette down as the bytes of a sprite file, with the file's
  // name as shown ("HEROES.GRF"): both empty while no sprite file is loaded.
  bool TakeBankRequest();
  virtual void HandBank(const std::vector<uint8_t>& /*fileBytes*/, const std::string& /*fileName*/) {}
  // A bank and palette as the bytes of a sprite file, from the host (the page's
  // imported sheet): kept only while banks are accepted (the program accepts them
  // while the editor is the screen, and drops what waits when it stops), and the
  // editor takes it as one edit, which Ctrl+Z undoes. False, and nothing kept,
  // while they are not accepted.
  void AcceptBanks(bool accept);
  bool OfferBank(const std::vector<uint8_t>& fileBytes);
  // The oldest bank offered, false when none waits.
  bool TakeOfferedBank(std::vector<uint8_t>* fileBytes);

  // --- What the window shows around the screen -------------------------------------
  // The program hands down its title ("*HEROES.GRF — grfedit") and whether the bank
  // holds edits that are not on disk; backends show the title (adding only their
  // own hint while the mouse is captured) and the page asks before it is left.
  void SetTitle(const std::string& title, bool unsaved);
  const std::string& Title() const { return WindowTitle; }
  bool HasUnsavedEdits() const { return Unsaved; }

  // Asks the user and returns the answer. Backends without a way to ask return
  // `question.Unasked`.
  virtual Answer Ask(const Question& question) { return question.Unasked; }
  // Tells the user something the screen cannot (a save on closing that failed).
  virtual void ShowMessage(const std::string& text);
  // --- Current folder -------------------------------------------------------------
  // True once after the current folder was changed from outside the program (the
  // browser page's upload and delete); the file menu then lists it again. Backends
  // wake a WaitForInput when they note a change.
  bool TakeFolderChange();

  // --- Process --------------------------------------------------------------------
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
  // The user closed the window: queued for the program (see TakeCloseRequest).
  void RequestClose() { CloseRequested = true; }
  // The user picked the sprite file `base` outside the screens: queued for the program.
  void RequestOpen(const std::string& base) {
    OpenRequest = base;
    OpenRequested = true;
  }
  // The host asked for the bank: queued for the program (see TakeBankRequest); a
  // second ask before then is the same request.
  void RequestBank() { BankRequested = true; }
  // A command key from the user: queued when command keys are accepted. Returns
  // true when it was taken (the backend then gives it to nothing else).
  bool QueueCommandKey(const CommandKey& key);
  // The title or the unsaved state changed; backends redraw their title.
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
  bool CloseRequested = false;
  bool OpenRequested = false;
  std::string OpenRequest;
  bool AcceptingCommandKeys = false;
  std::deque<CommandKey> CommandKeys;
  bool BankRequested = false;
  bool AcceptingBanks = false;
  std::deque<std::vector<uint8_t>> OfferedBanks;
  std::string WindowTitle = "grfedit";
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

// Where the components lie in a 32-bit colour word.
enum class ColourWordOrder {
  Argb,   // red in bits 16..23, blue in 0..7 (SDL's ARGB8888)
  Abgr,   // red in bits 0..7, blue in 16..23: bytes R, G, B, A in little-endian memory (a canvas's RGBA)
};
// One opaque colour word for each of the 256 colour registers, each component
// widened by DacToEightBits.
void BuildColourTable(const DacRegister* dac, ColourWordOrder order, uint32_t* table);

// Standard default palette of mode 0x13 (256 registers).
extern const std::array<DacRegister, 256> Mode13DefaultPalette;
