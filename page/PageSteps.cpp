/*
 * Shows one recorded step at a time or animates the probes of the last key operation. The movers
 * change the current position in State.Steps, then call ShowStep, which reads the recording and
 * the table and hands the view one StepShown. The state is changed by the movers alone.
 */
#include "page/PageOperations.h"

#include "page/PageSupport.h"

#include <algorithm>
#include <vector>

namespace page {

using namespace detail;

// With "Step through" the play goes through every step; without, the walk
// goes through the recorded slots that lie in the table now listed.
void AnimateProbePath(const PageState &State, PageView &View) {
  if (!View.AnimateProbesTicked()) return;
  if (View.StepThroughTicked()) {
    if (!State.Steps.Empty()) View.PlaySteps();
    return;
  }
  std::vector<std::uint32_t> slots;
  const std::uint32_t size = State.CurrentTable ? State.CurrentTable->GetStats().TableSize : 0;
  for (const Step &step : State.Steps.Steps)
    if (step.Slot && step.TableSize == size) slots.push_back(*step.Slot);
  // With no recorded slot at the listed size, the walk falls back on the path of the last key
  // operation.
  if (slots.empty()) slots = State.LastProbePath;
  if (!slots.empty()) View.AnimateProbePath(slots);
}

void ShowStep(const PageState &State, PageView &View) {
  const Recording &r = State.Steps;
  StepShown shown;
  if (!r.Empty() && State.CurrentTable) {
    const Step &step = r.Steps[r.Current];
    const OAHTCounters c = State.CurrentTable->GetStats();
    shown.Caption = r.Caption();
    shown.Code = PseudocodeLines(step.Code, ProbingOf(*State.CurrentTable),
                                 State.CurrentTable->GetSettings().RobinHood);
    shown.Line = step.Line;
    // Slot numbers mean nothing in a table of another size: a step recorded at 11 slots keeps its
    // caption and code after growth to 23, but marks no slot.
    if (step.TableSize == c.TableSize) {
      shown.Slot = step.Slot;
      shown.Path = r.PathTo(r.Current);
    }
    shown.CanBack = r.CanBack();
    shown.CanForward = r.CanForward();
  }
  View.ShowStep(shown);
}

void StepBack(PageState &State, PageView &View) {
  State.Steps.Back();
  ShowStep(State, View);
}

void StepForward(PageState &State, PageView &View) {
  State.Steps.Forward();
  ShowStep(State, View);
}

void StepEnd(PageState &State, PageView &View) {
  State.Steps.End();
  ShowStep(State, View);
}

void GoToStep(PageState &State, PageView &View, std::size_t Index) {
  if (State.Steps.Empty()) return;
  // Clamps to the last step: index 9 of 5 steps gives 4. The empty check above keeps size() - 1
  // from wrapping.
  State.Steps.Current = std::min(Index, State.Steps.Steps.size() - 1);
  ShowStep(State, View);
}

}  // namespace page
