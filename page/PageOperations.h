#pragma once
// The interactive page's operations: creation and clearing of the table, the
// refresh, the key operations and the palette. Each works on the page state
// and reaches the window only through PageView.
//
// Any call of PageView::ProcessEvents or PageView::ShowError may run another
// handler, which may replace or clear the table, adopt a test's table, or add
// and delete keys. So no operation keeps a table, a slot pointer or a palette
// position across those calls: after them it reads the state afresh.

#include "page/PageState.h"
#include "page/PageText.h"
#include "page/PageView.h"
#include "page/RandomFill.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace page {

// Texts of the statistics and of the key/hash label before any table exists.
void InitPageTexts(PageView &View);

// Brings the whole page up to date with the current table; ends by letting the
// window process its pending events.
void RefreshPage(PageState &State, PageView &View);

void ShowStatistics(PageView &View, const PageTable &Table);
void ShowKeyHash(const PageState &State, PageView &View, std::string_view Key);
// Has the next refresh count the tally and the slot map afresh: for a table
// changed other than by the page's operations.
void ForgetCounts(PageState &State) noexcept;
// Brings the slot map up to date and shows it: a rebuild (reading each slot
// once) when it is stale or the table or the band changed size, else the cells
// the key operations changed since the window last drew it. A rebuild also
// settles a stale tally.
void ShowSlotMap(PageState &State, PageView &View);
// A click or drag at a pixel of the map: the listing goes to the first slot of
// the cell there.
void ClickSlotMap(const PageState &State, PageView &View, int X, int Y);
// The ideal expectations at the table's load factor and its search
// cost; counts the table's slots afresh when the tally is stale.
void ShowExpectations(PageState &State, PageView &View);

// Builds a table from the settings and makes it current. The settings are read
// and checked, and the new table built, before the old one goes, so a failure
// (a text that is not a number, settings the table rejects, no memory)
// propagates with the old table, its functions and its placeholders untouched
// and usable. The one exception: a table that fits in the slot memory limit
// only in the old one's place is built after the old one goes (and should the
// system still refuse the memory, the page is left without a table). A table
// of more than State.BusyFromSlots slots is built between View.BeginBusy and
// EndBusy.
void CreateTable(PageState &State, PageView &View);
void ClearTable(PageState &State, PageView &View);
void FillKeyPalette(PageView &View);

// Handlers of the listing and the palette.
void ClickListingLine(const PageState &State,
                      PageView &View);  // key of the current line into the key box
void ClickPalette(const PageState &State,
                  PageView &View);  // hash values of the current palette key
void HoverPalette(const PageState &State, PageView &View, std::optional<std::size_t> Position);

// The key operations. The first four report the table's failures in the page's
// error box and refresh afterwards.
void AddKey(PageState &State, PageView &View);
void FindKey(PageState &State, PageView &View);
void DeleteKey(PageState &State, PageView &View);
// After one of the three above, once it is complete: the walk along its probe
// path when "Animate probes" is ticked.
void AnimateProbePath(const PageState &State, PageView &View);
void AddSelectedKeys(PageState &State, PageView &View);
// "Add list": adds the key list field's white-space separated keys in order,
// stopping at the first failure, which the error box reports naming the key;
// the keys added before it stay. Then refreshes.
void AddKeyList(PageState &State, PageView &View);
// The current table's keys in the order they were added (see PageState::AddedAt).
[[nodiscard]] std::vector<std::string> KeysInAddedOrder(const PageState &State);

// "Step through": shows the recording's current step; Back, Forward and End
// move it first. GoToStep is the play's: step Index, or the last.
void ShowStep(const PageState &State, PageView &View);
void StepBack(PageState &State, PageView &View);
void StepForward(PageState &State, PageView &View);
void StepEnd(PageState &State, PageView &View);
void GoToStep(PageState &State, PageView &View, std::size_t Index);
// Deletes the keys of the selected listing lines, then refreshes. A failed
// removal propagates and skips the refresh.
void DeleteSelectedEntries(PageState &State, PageView &View);

void AddSelectedPaletteKeys(PageState &State, PageView &View);
void DeleteSelectedSlots(PageState &State, PageView &View);
void HighlightKey(const PageState &State, PageView &View, std::string_view Key);
void ShowTableError(PageView &View, std::string_view Message);

// Puts a key back into the palette at its place in byte order; a key the
// palette already holds is not added twice.
void ReturnKeyToPalette(PageView &View, const std::string &Key);

// "Fill": how a click on it runs, chosen from the keys it has to add.
enum class FillMode : unsigned char {
  AtOnce,      // here and now
  Play,        // key by key on the window's timer ("Animate probes")
  Background,  // on a worker thread with progress (more than State.FillInBackgroundFrom keys)
};
struct FillPlan {
  double Load = 0;
  std::string LoadText;  // as typed, trimmed
  std::uint32_t Wanted = 0;
  FillMode Mode = FillMode::AtOnce;
};
// A fill plays key by key only up to this many keys: beyond, nobody watches.
inline constexpr std::uint32_t MostPlayedFillKeys = 5000;
// Reads "Fill to load:" (ConversionError on a bad load) and chooses the mode;
// none without a table.
[[nodiscard]] std::optional<FillPlan> PlanFill(const PageState &State, PageView &View);
// Adds up to Most keys of the plan to the table, keeping the tally and the map
// up to date, and adds them to SoFar. True when the fill is over: it then has
// shown its sentence and refreshed the page. A failure (a hash function that
// cannot read the keys) ends the fill in the error box; its keys stay.
bool FillSome(PageState &State, PageView &View, const FillPlan &Plan, std::uint32_t Most,
              FillOutcome &SoFar);
// The end of a fill that ran elsewhere (played, or on a worker thread): its
// sentence, and the page counted afresh and refreshed.
void ShowFillEnd(PageState &State, PageView &View, const FillPlan &Plan,
                 const FillOutcome &Outcome);

// Makes a table built elsewhere (the distribution test's) the page's table. The
// listing shows it in the dump formats until the next refresh; the caller lists
// it and shows its statistics.
void AdoptTable(PageState &State, std::unique_ptr<PageTable> Table, HashFunction Primary,
                HashFunction Secondary);
// The distribution test's hand-over: adopts the table, then shows its
// statistics, slot map, expectations and settings state with the note that
// it was adopted.
void DumpTable(PageState &State, PageView &View, std::unique_ptr<PageTable> Table,
               HashFunction Primary, HashFunction Secondary);

}  // namespace page
