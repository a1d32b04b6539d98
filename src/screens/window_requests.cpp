#include "screens/window_requests.h"

#include <string>

#include "machine/platform.h"
#include "screens/file_state.h"
#include "screens/save_failure_box.h"
#include "sprites/sprite_file.h"
#include "state/current_state.h"

bool AgreeToClose() {
  if (!HasUnsavedEdits()) return true;
  Question question;
  question.Kind = QuestionKind::Close;
  question.FileName = ShownFileName();
  question.Title = "grfedit: unsaved changes";
  question.Text = (question.FileName.empty() ? std::string("The new sprite file") : question.FileName) +
                  " has unsaved changes. Save them before closing?";
  question.Answers[0] = Answer::Save;
  question.Answers[1] = Answer::Discard;
  question.Answers[2] = Answer::Cancel;
  question.AnswerCount = 3;
  // Closing always discarded unsaved edits where nothing can ask.
  question.Unasked = Answer::Discard;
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
