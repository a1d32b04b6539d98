#include "screens/window_requests.h"

#include <cctype>
#include <string>

#include "machine/platform.h"
#include "screens/file_state.h"
#include "screens/save_failure_box.h"
#include "sprites/sprite_file.h"
#include "state/current_state.h"

namespace {

// Save / Discard / Cancel about the unsaved edits of the current file, before `what`.
Question UnsavedEditsQuestion(QuestionKind kind, const std::string& what) {
  Question question;
  question.Kind = kind;
  question.FileName = ShownFileName();
  question.Title = "grfedit: unsaved changes";
  question.Text = (question.FileName.empty() ? std::string("The new sprite file") : question.FileName) +
                  " has unsaved changes. Save them before " + what + "?";
  question.Answers[0] = Answer::Save;
  question.Answers[1] = Answer::Discard;
  question.Answers[2] = Answer::Cancel;
  question.AnswerCount = 3;
  // Closing and MENU always discarded unsaved edits where nothing can ask.
  question.Unasked = Answer::Discard;
  return question;
}

}   // namespace

bool AgreeToClose() {
  if (!HasUnsavedEdits()) return true;
  const Question question = UnsavedEditsQuestion(QuestionKind::Close, "closing");
  const Answer answer = CurrentPlatform->Ask(question);
  // A close asked for while the question was open was answered with it.
  CurrentPlatform->TakeCloseRequest();
  if (answer == Answer::Discard) return true;
  if (answer != Answer::Save) return false;
  const SaveResult result = SaveSpriteFile(Files.CurrentFileName);
  if (result.Ok()) return true;
  // The window stays open with every edit, as after a failed SAVE.
  CurrentPlatform->ShowMessage((question.FileName.empty() ? std::string("The sprite file") : question.FileName) +
                               " was not saved: " + SaveFailureText(result) + ". Nothing was closed.");
  return false;
}

Answer AskBeforeMenu() {
  if (!HasUnsavedEdits()) return Answer::Discard;
  return CurrentPlatform->Ask(UnsavedEditsQuestion(QuestionKind::Menu, "going back to the menu"));
}

bool AgreeToReplace(const std::string& base) {
  Question question;
  question.Kind = QuestionKind::NewFile;
  question.FileName = GrfFileName(base);
  for (char& ch : question.FileName) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  question.Title = "grfedit: the file exists";
  question.Text = question.FileName + " exists. Start a blank bank that replaces it when you save?";
  question.Answers[0] = Answer::Replace;
  question.Answers[1] = Answer::Cancel;
  question.AnswerCount = 2;
  // NEW FILE went on under any name where nothing can ask.
  question.Unasked = Answer::Replace;
  return CurrentPlatform->Ask(question) == Answer::Replace;
}

void ShowKeys() {
  CurrentPlatform->ShowMessage(
      "Keys of grfedit:\n"
      "  Ctrl+S               save (the editor's SAVE)\n"
      "  Ctrl+Z               undo\n"
      "  Ctrl+Y, Ctrl+Shift+Z redo\n"
      "  PageDown, PageUp     the next and the previous 12 files on the menu (the mouse wheel too)\n"
      "  PrintScreen, Ctrl+F5 save the screen as SCREENnn.PNG\n"
      "  F11, Alt+Enter       full screen on and off\n"
      "  Ctrl+F11             4:3 picture or square pixels\n"
      "  Ctrl+F10             give the mouse back to the desktop\n"
      "  F1                   this list\n"
      "In the NEW FILE box: letters and digits, Backspace, Enter; Esc with no name goes back.");
}
