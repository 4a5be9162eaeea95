/*
 * Plans a random fill and carries it out, whole or in portions. PlanFill reads the wanted load and
 * decides how the fill runs. FillSome is then called with that plan until it returns true, adding
 * up to Most keys per call and summing them in SoFar, which must be the same object throughout.
 * The key generator lives in the page's state, so each portion continues the sequence of the one
 * before.
 */
#include "page/PageOperations.h"

#include "page/Feedback.h"
#include "page/PageSupport.h"

#include <optional>
#include <string>

namespace page {

using namespace detail;

std::optional<FillPlan> PlanFill(const PageState &State, PageView &View) {
  if (!State.CurrentTable) return std::nullopt;
  std::string typed = View.FillLoadText();
  // For a text of blanks only, the search finds nothing and this erases everything; the next line
  // then erases from npos + 1, which is 0, and has no effect.
  typed.erase(0, typed.find_first_not_of(" \t"));
  typed.erase(typed.find_last_not_of(" \t") + 1);
  FillPlan plan;
  plan.Load = ReadFillLoad(typed);
  plan.LoadText = typed;
  plan.Wanted = FillWanted(State.CurrentTable->GetStats(), plan.Load);
  // Size outranks the tick box: a fill above the background threshold is not played even when
  // animation is on.
  if (plan.Wanted > State.FillInBackgroundFrom)
    plan.Mode = FillMode::Background;
  else if (View.AnimateProbesTicked() && plan.Wanted <= MostPlayedFillKeys && plan.Wanted > 1)
    plan.Mode = FillMode::Play;
  return plan;
}

bool FillSome(PageState &State, PageView &View, const FillPlan &Plan, std::uint32_t Most,
              FillOutcome &SoFar) {
  if (!State.CurrentTable) return true;
  FillOutcome step;
  bool failed = false;
  try {
    if (Most >= Plan.Wanted) {
      // All at once: one count afresh beats tracking every key.
      ForgetCounts(State);
      RecordingSteps steps(State, Records(View, false));
      step = FillTable(*State.CurrentTable, State.Fill, Plan.Load, Most,
                       {}, [&](const std::string &Key) { steps.Begin(Pseudocode::Insert, Key); });
    } else {
      PageTable &table = *State.CurrentTable;
      RecordingSteps steps(State, Records(View, false), SoFar.Added > 0);
      // FillTable with no keys to add tells whether the fill is over, and why.
      step.End = FillTable(table, State.Fill, Plan.Load, 0).End;
      // The load is asked about before the first key and after each one, so a portion stops as
      // soon as the fill is over, even with keys left in Most.
      for (std::uint32_t k = 0; k < Most && step.End == FillEnd::Stopped; ++k) {
        // Draws until the table lacks the key, so each insert adds a new one. Skipped draws are
        // used up too.
        std::string key = State.Fill.Next();
        while (table.Contains(key.c_str())) key = State.Fill.Next();
        steps.Begin(Pseudocode::Insert, key);
        Tracked(State, key, false, [&] { table.Insert(key.c_str(), nullptr); });
        // Counted after the insert, so a key whose insert threw is not included.
        ++step.Added;
        step.End = FillTable(table, State.Fill, Plan.Load, 0).End;
      }
    }
  } catch (const std::exception &e) {
    failed = true;
    ForgetCounts(State);
    ShowTableError(View, e.what());
  } catch (const OAHashTableException &e) {
    failed = true;
    ForgetCounts(State);
    ShowTableError(View, e.what());
  }
  SoFar.Added += step.Added;
  SoFar.End = step.End;
  if (!State.CurrentTable) return true;
  const bool over = failed || step.End != FillEnd::Stopped;
  // A failed fill is over too, but its error has been shown already, so it gets a plain refresh
  // and no closing sentence.
  if (over && !failed) {
    ShowFillEnd(State, View, Plan, SoFar);
    ShowFirstStep(State, View);
  } else {
    RefreshPage(State, View);
  }
  return over;
}

void ShowFillEnd(PageState &State, PageView &View, const FillPlan &Plan,
                 const FillOutcome &Outcome) {
  if (!State.CurrentTable) return;
  // Cleared ahead of the refresh, which would otherwise still find the path of an earlier
  // operation.
  State.LastProbePath.clear();
  View.ShowOperation(FillText(State.CurrentTable->GetStats(), State.CurrentTable->MaxLoadFactor(),
                              Plan.LoadText, Outcome));
  RefreshPage(State, View);
}

}  // namespace page
