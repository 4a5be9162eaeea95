/*
 * Brings the window in line with the page state and holds the small helpers the key operations
 * share. UpdatePage pushes controls, statistics, slot map, expectations, probe path and listing
 * from the current table to the view, and stops early without one. The other functions keep the
 * order of added keys, search the sorted palette and decide what is recorded.
 */
#include "page/PageSupport.h"

#include "page/StaleSettings.h"

namespace page::detail {

void UpdatePage(PageState &State, PageView &View) {
  State.ShowingDump = false;
  const bool hasTable = State.CurrentTable != nullptr;
  View.EnableControls(PageControls::LeftPanel, hasTable);
  // Must follow the LeftPanel call, which without a table has just disabled this button along with
  // the panel.
  View.EnableControls(PageControls::CreateButton, true);
  View.EnableControls(PageControls::TableTools, hasTable);
  ShowSettingsState(State, View);
  if (!hasTable) return;

  const OAHTCounters c = State.CurrentTable->GetStats();
  View.ShowStatistics(StatisticsOf(c));
  ShowSlotMap(State, View);  // before the expectations: a rebuild counts the tally too
  ShowExpectations(State, View);
  View.ShowProbePath(ProbePathText(State.LastProbePath), State.LastProbePath);
  // A double-hashing or quadratic table always marks; deletion is refused while
  // "Pack" is chosen.
  const bool marks =
      c.SecondaryHashFunc != nullptr || State.CurrentTable->GetSettings().QuadraticProbing;
  View.EnableControls(PageControls::Deletion, !(marks && View.PackSelected()));
  View.ResetListing();
  View.SetLoadBar(c.TableSize, c.Count);
  if (View.PaletteCount() > 0) {
    if (const auto current = View.PaletteCurrent())
      ShowKeyHash(State, View, View.PaletteText(*current));
  }
}

HashFunction CatalogueFunction(int Entry) noexcept {
  if (Entry < 0 || static_cast<std::size_t>(Entry) >= HashCatalogue.size()) return nullptr;
  return HashCatalogue[static_cast<std::size_t>(Entry)].Function;
}

std::string Stored(std::string_view Key) { return std::string(Key.substr(0, MAX_KEYLEN - 1)); }

void NoteAdded(PageState &State, std::string_view Key) {
  // Adding a key again replaces its number, so it counts as the latest. Cutting the key as on
  // removal makes both find the same entry.
  State.AddedAt.insert_or_assign(Stored(Key), State.Additions++);
}

void NoteRemoved(PageState &State, std::string_view Key) { State.AddedAt.erase(Stored(Key)); }

void ForgetAdded(PageState &State) noexcept {
  State.AddedAt.clear();
  State.Additions = 0;
}

std::size_t PalettePosition(PageView &View, const std::string &Key) {
  std::size_t low = 0, high = View.PaletteCount();
  while (low < high) {
    // Positions before low hold texts below Key, those from high on do not; the loop ends when the
    // two meet.
    const std::size_t mid = low + (high - low) / 2;
    if (View.PaletteText(mid) < Key)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

void TakeFromPalette(PageView &View, const std::string &Key) {
  const std::size_t at = PalettePosition(View, Key);
  // The position may equal the count, when all texts are below Key, so it is checked before the
  // text is read.
  if (at < View.PaletteCount() && View.PaletteText(at) == Key) View.RemovePaletteItem(at);
}

std::uint32_t CountOf(const PageState &State) noexcept {
  return State.CurrentTable ? State.CurrentTable->GetStats().Count : 0;
}

Probing ProbingOf(const PageTable &Table) noexcept {
  // Tested first, so a quadratic table counts as quadratic even if it has a secondary function.
  if (Table.GetSettings().QuadraticProbing) return Probing::Quadratic;
  return Table.GetStats().SecondaryHashFunc != nullptr ? Probing::Double : Probing::Linear;
}

bool Records(PageView &View, bool Typed) {
  return View.StepThroughTicked() || (Typed && View.AnimateProbesTicked());
}

void ShowFirstStep(PageState &State, PageView &View) {
  if (!View.StepThroughTicked()) return;
  State.Steps.Current = 0;
  ShowStep(State, View);
}

}  // namespace page::detail
