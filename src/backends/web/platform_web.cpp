// The web page's machine: presenting on the canvas, pacing by animation frames,
// input from the page's event queue, and the end of the program.
#include "backends/web/platform_web.h"

#include <emscripten.h>

#include <algorithm>

#include "backends/common/key_table.h"

// The page's side (web_library.js). The waits are ASYNCIFY imports: the program
// sleeps in them while the browser runs.
extern "C" {
void grf_web_present(const uint32_t* rgba, int top, int bottom);
void grf_web_wait_frame();
void grf_web_wait_event(int timeoutMilliseconds);
int grf_web_take_event(WebEvent* event);
void grf_web_fatal(const char* text);
void grf_web_title(const char* title, int unsaved);
void grf_web_end(int status);
int grf_web_ask(const char* title, const char* text, const char* const* answers, int count);
void grf_web_message(const char* text);
void grf_web_bank(const uint8_t* bytes, int size, const char* fileName);
}

namespace {

// A button change is held for two refreshes at 60 Hz and three reads (see InputPacer).
constexpr double ButtonHoldMilliseconds = 2 * 1000.0 / 60;

}   // namespace

WebPlatform::WebPlatform() = default;

void WebPlatform::PresentChanges() {
  if (!FrameChanged()) return;
  // The page takes whole rows: those from the first changed box's top to the last one's bottom.
  ScreenBox boxes[MaxChangedBoxes];
  const int count = ChangedBoxes(boxes);
  int top = ScreenHeight, bottom = 0;
  for (int i = 0; i < count; ++i) {
    top = std::min(top, boxes[i].Top);
    bottom = std::max(bottom, boxes[i].Bottom);
  }
  if (top < bottom) {
    uint32_t table[256];
    BuildColourTable(DacRegisters(), ColourWordOrder::Abgr, table);
    const uint8_t* video = VideoMemory();
    for (int i = top * ScreenWidth; i < bottom * ScreenWidth; ++i) Rgba[i] = table[video[i]];
    grf_web_present(Rgba, top, bottom);
  }
  MarkPresented();
}

void WebPlatform::WaitRetrace() {
  // What was drawn before the wait is what this retrace shows.
  PresentChanges();
  grf_web_wait_frame();
}

void WebPlatform::PumpEvents() {
  TakeEvents(false);
  // This read shows the program the mouse as it is now.
  Pacer.NoteRead();
}

bool WebPlatform::ChangesButtons(const WebEvent& event) const {
  if (event.Type != WebEventButton) return false;
  const bool down = (Driver.Buttons & event.A) != 0;
  return event.A != 0 && down != (event.B != 0);
}

bool WebPlatform::TakeEvents(bool forKeyboard) {
  WebEvent event;
  while (grf_web_take_event(&event)) Held.push_back(event);
  bool any = false;
  while (!Held.empty()) {
    event = Held.front();
    if (!forKeyboard && ChangesButtons(event) && !Pacer.ButtonChangeDue(emscripten_get_now())) break;
    Held.pop_front();
    any = true;
    HandleEvent(event, forKeyboard);
  }
  return any;
}

void WebPlatform::HandleEvent(const WebEvent& event, bool forKeyboard) {
  switch (event.Type) {
    case WebEventPointerAt: {
      // Four driver units to a screen pixel across, one down, as the program's
      // ranges (0..1216, 0..182) count them.
      const uint16_t x = Driver.X, y = Driver.Y;
      Driver.SetPosition(static_cast<uint16_t>(4 * std::clamp(event.A, 0, ScreenWidth - 1)),
                         static_cast<uint16_t>(std::clamp(event.B, 0, ScreenHeight - 1)));
      if (Driver.X != x || Driver.Y != y) Pacer.NoteMove();
      return;
    }
    case WebEventPointerBy: {
      // Locked, the motion (in screen pixels) becomes mickeys (see MickeyCounter).
      int mickeysX = 0, mickeysY = 0;
      Mickeys.Add(event.A / 256.0, event.B / 256.0, &mickeysX, &mickeysY);
      if (mickeysX == 0 && mickeysY == 0) return;
      const uint16_t x = Driver.X, y = Driver.Y;
      Driver.Move(mickeysX, mickeysY);
      if (Driver.X != x || Driver.Y != y) Pacer.NoteMove();
      return;
    }
    case WebEventButton: HandleButton(event.A, event.B != 0); return;
    case WebEventLockLost:
      Mickeys.Forget();
      HandleButton(Driver.Buttons, false);
      Captured = false;
      ShowTitle();
      return;
    case WebEventLockTaken:
      Captured = true;
      ShowTitle();
      return;
    case WebEventKey: {
      // Command keys go to the program while it takes them; other keys only when it
      // reads the keyboard.
      if (QueueCommandKey(HostCommandKey(event.A, event.B))) return;
      if (!forKeyboard) return;
      const KeyCode key = TranslateKeyPress(event.A, event.B, event.C);
      for (int i = 0; i < key.Count; ++i) Keys.push_back(key.Bytes[i]);
      return;
    }
    case WebEventFolderChanged: NoteFolderChange(); return;
    case WebEventPickFile: {
      std::string base;
      for (int i = 0; i < 8; ++i) {
        const char c = static_cast<char>(((i < 4 ? event.A : event.B) >> (8 * (i % 4))) & 0xFF);
        if (c == '\0') break;
        base += c;
      }
      if (!base.empty()) RequestOpen(base);
      return;
    }
    case WebEventWake: return;   // the wait ends; the program finds what waits for it
    case WebEventBankWanted: RequestBank(); return;
    default: return;
  }
}

void WebPlatform::HandleButton(int bit, bool down) {
  if (Driver.SetButtons(static_cast<uint16_t>(bit), down))
    Pacer.NoteButtonChange(emscripten_get_now(), ButtonHoldMilliseconds);
}

void WebPlatform::WaitForInput() {
  PresentChanges();
  if (TakeEvents(false)) return;
  if (!Held.empty()) {
    // A button change waits: for the program's next reads, or for its hold time.
    if (Pacer.ReadsOwed()) return;
    const double rest = Pacer.HoldEnd() - emscripten_get_now();
    grf_web_wait_event(std::max(1, static_cast<int>(rest) + 1));
    return;
  }
  grf_web_wait_event(-1);
}

uint8_t WebPlatform::ReadKey() {
  for (;;) {
    TakeEvents(true);
    if (!Keys.empty()) {
      const uint8_t key = Keys.front();
      Keys.pop_front();
      return key;
    }
    PresentChanges();
    grf_web_wait_event(-1);
  }
}

void WebPlatform::FileStateChanged() { ShowTitle(); }

void WebPlatform::ShowTitle() {
  const std::string title = Captured ? Title() + " \u2014 Esc releases the mouse" : Title();
  grf_web_title(title.c_str(), HasUnsavedEdits() ? 1 : 0);
}

Answer WebPlatform::Ask(const Question& question) {
  const char* names[3] = {};
  for (int i = 0; i < question.AnswerCount; ++i) names[i] = AnswerName(question.Answers[i]);
  // The page shows its own dialog (a browser's confirm() has no three answers) and
  // wakes the program with the button chosen.
  const int chosen = grf_web_ask(question.Title.c_str(), question.Text.c_str(), names, question.AnswerCount);
  if (chosen < 0 || chosen >= question.AnswerCount) return question.Answers[question.AnswerCount - 1];
  return question.Answers[chosen];
}

void WebPlatform::ShowMessage(const std::string& text) {
  Platform::ShowMessage(text);
  grf_web_message(text.c_str());
}

void WebPlatform::HandBank(const std::vector<uint8_t>& fileBytes, const std::string& fileName) {
  HandedBank = fileBytes;
  HandedName = fileName;
  grf_web_bank(HandedBank.data(), static_cast<int>(HandedBank.size()), HandedName.c_str());
}

void WebPlatform::ShowFatalMessage(const std::string& text) { grf_web_fatal(text.c_str()); }

void WebPlatform::ExitProgram(int status) {
  // The last picture stays on the canvas under the page's closing message.
  PresentChanges();
  grf_web_end(status);
  // Nothing wakes the program any more: it sleeps, using nothing, until the page
  // is reloaded or closed.
  for (;;) grf_web_wait_event(-1);
}
