#include "screens/edit_history.h"

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "sprites/sprite_bank.h"
#include "sprites/sprite_file.h"
#include "state/current_state.h"

namespace {

// The state a step changes: the 42 sprites as they lie in the sprite block, then
// the palette.
constexpr size_t PaletteStateBytes = sizeof Palette;
constexpr size_t StateBytes = SpriteDataBytes + PaletteStateBytes;

// Bytes that one step changed, from Offset on: what they were and what they became.
struct ChangedRun {
  size_t Offset = 0;
  std::string Before, After;
};

struct EditStep {
  EditView Before, After;
  std::vector<ChangedRun> Runs;
};

std::deque<EditStep> Steps;
size_t StepsDone = 0;   // Steps[0..StepsDone) are applied; the rest can be redone

bool PressOpen = false;
EditView PressView;
uint8_t PressState[StateBytes];

EditView CurrentView() { return EditView{Editor.CurrentRow, Editor.CurrentColumn, Editor.CurrentColour}; }

void ReadState(uint8_t* state) {
  std::memcpy(state, SpriteBlock, SpriteDataBytes);
  std::memcpy(state + SpriteDataBytes, Palette, PaletteStateBytes);
}

void WriteRun(size_t offset, const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); i++) {
    const size_t at = offset + i;
    if (at < SpriteDataBytes) {
      SpriteBlock[at] = static_cast<uint8_t>(bytes[i]);
    } else {
      reinterpret_cast<uint8_t*>(Palette)[at - SpriteDataBytes] = static_cast<uint8_t>(bytes[i]);
    }
  }
}

}   // namespace

void ClearEditHistory() {
  Steps.clear();
  StepsDone = 0;
  PressOpen = false;
}

void BeginEditPress() {
  if (PressOpen) return;
  PressOpen = true;
  PressView = CurrentView();
  ReadState(PressState);
}

bool EndEditPress() {
  if (!PressOpen) return false;
  PressOpen = false;
  static uint8_t now[StateBytes];
  ReadState(now);
  EditStep step;
  step.Before = PressView;
  step.After = CurrentView();
  // Changed bytes closer together than a few bytes share one run.
  constexpr size_t Gap = 8;
  size_t i = 0;
  while (i < StateBytes) {
    if (now[i] == PressState[i]) {
      i++;
      continue;
    }
    size_t end = i + 1;
    size_t same = 0;
    while (end < StateBytes && same < Gap) {
      same = now[end] == PressState[end] ? same + 1 : 0;
      end++;
    }
    end -= same;
    ChangedRun run;
    run.Offset = i;
    run.Before.assign(reinterpret_cast<const char*>(PressState + i), end - i);
    run.After.assign(reinterpret_cast<const char*>(now + i), end - i);
    step.Runs.push_back(std::move(run));
    i = end;
  }
  if (step.Runs.empty()) return false;
  // A new step ends what could be redone.
  Steps.erase(Steps.begin() + static_cast<std::ptrdiff_t>(StepsDone), Steps.end());
  Steps.push_back(std::move(step));
  if (Steps.size() > EditHistorySteps) Steps.pop_front();
  StepsDone = Steps.size();
  return true;
}

bool UndoEditStep(EditView* view) {
  if (StepsDone == 0) return false;
  const EditStep& step = Steps[--StepsDone];
  for (auto run = step.Runs.rbegin(); run != step.Runs.rend(); ++run) WriteRun(run->Offset, run->Before);
  *view = step.Before;
  return true;
}

bool RedoEditStep(EditView* view) {
  if (StepsDone == Steps.size()) return false;
  const EditStep& step = Steps[StepsDone++];
  for (const ChangedRun& run : step.Runs) WriteRun(run.Offset, run.After);
  *view = step.After;
  return true;
}
