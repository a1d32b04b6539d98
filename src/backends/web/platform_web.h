#pragma once
// The editor's PC in a web page, compiled to WebAssembly.
//
// The 320x200 byte screen goes through the 256 colour registers into RGBA rows that
// the page puts on its canvas; only the rows of the boxes that changed since the last
// present (ChangedBoxes) are converted and handed over. The page puts them on the canvas at the next
// animation frame, all that changed until then at once, so never more often than
// the display refreshes. Retrace waits sleep until the next animation frame, input
// waits until the page hands over an event (ASYNCIFY unwinds the program to the
// browser meanwhile, so an idle page uses no CPU).
//
// The page (page.js) turns browser events into the WebEvent records below; keys go
// through the shared key table; Ctrl+letter, the function keys, Page Up and Page Down
// are command keys while the program takes them, as in the window. The page's title
// is the window's title (on the page Esc gives the mouse back), and the page asks
// before it is left while the bank holds unsaved edits. The current folder is a
// sprite folder in memory that the page (store.js) keeps in step with the browser's
// IndexedDB or a folder the user opened; every rename (the end of every save) writes
// it through, every search rescans it.
//
// Only the web backend's own files include this header.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "backends/common/input_pacer.h"
#include "backends/common/key_table.h"
#include "backends/common/mickey_counter.h"
#include "machine/platform.h"

// One input event as the page hands it over.
enum WebEventType : int32_t {
  WebEventNone = 0,
  WebEventPointerAt = 1,       // A, B: the page pointer over the screen, in screen pixels
  WebEventPointerBy = 2,       // A, B: a locked pointer's motion, in 1/256 screen pixels
  WebEventButton = 3,          // A: button bit (1 left, 2 right, 4 middle), B: 1 down / 0 up
  WebEventLockLost = 4,        // the page gave the mouse back (Esc, focus lost)
  WebEventKey = 5,             // A: HostKey or -1, B: HostMod bits, C: character typed or 0
  WebEventFolderChanged = 6,   // files were uploaded, deleted or loaded from storage
  WebEventLockTaken = 7,       // the page holds the mouse (Pointer Lock)
  WebEventPickFile = 8,        // A, B: a sprite file's base name picked in the side list,
                               // its bytes in order from A's low byte, 0 after the last
  WebEventWake = 9,            // the page handed the program something (an imported sheet)
  WebEventBankWanted = 10      // the page asks for the bank (its sheets): see HandBank
};
struct WebEvent {
  int32_t Type = WebEventNone;
  int32_t A = 0, B = 0, C = 0;
};

class WebPlatform : public Platform {
 public:
  WebPlatform();

  void WaitRetrace() override;
  uint8_t ReadKey() override;
  void WaitForInput() override;
  [[noreturn]] void ExitProgram(int status) override;
  // In a dialog on the page, over the screen.
  Answer Ask(const Question& question) override;
  // In the page's side panel.
  void ShowMessage(const std::string& text) override;
  // Kept here until the next one and handed to the page, whose sheet code reads the
  // bytes where they lie (it waits for them after it asked: WebEventBankWanted).
  void HandBank(const std::vector<uint8_t>& fileBytes, const std::string& fileName) override;

 protected:
  void PumpEvents() override;
  void ShowFatalMessage(const std::string& text) override;
  void FileStateChanged() override;

 private:
  // Converts the rows that changed, when any did, and hands them to the page, which
  // puts them on the canvas at the next animation frame.
  void PresentChanges();
  // Takes the page's waiting events, without blocking; a button change waits until
  // the pacer lets it through (see InputPacer). True when any was taken.
  bool TakeEvents(bool forKeyboard);
  bool ChangesButtons(const WebEvent& event) const;
  void HandleEvent(const WebEvent& event, bool forKeyboard);
  void HandleButton(int bit, bool down);
  // Hands the title and whether to ask before leaving to the page.
  void ShowTitle();

  std::deque<WebEvent> Held;
  std::deque<uint8_t> Keys;
  InputPacer Pacer;   // on the page's clock
  MickeyCounter Mickeys;
  bool Captured = false;
  alignas(16) uint32_t Rgba[ScreenBytes] = {};
  std::vector<uint8_t> HandedBank;
  std::string HandedName;
};
