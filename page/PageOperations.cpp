#include "page/PageOperations.h"

#include "core/Conversions.h"
#include "core/HashFunctions.h"
#include "core/Primes.h"
#include "core/TableSize.h"
#include "page/Feedback.h"
#include "page/Legend.h"
#include "page/PageSupport.h"
#include "page/ProbeTally.h"
#include "page/StaleSettings.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace page {

using namespace detail;

namespace {

std::string KeptKeyFailure(const std::string &Key, std::string_view Why) {
  return "Keep keys on Create: the new table refuses '" + Key + "': " + std::string(Why) +
         " The old table stays.";
}

// "9 keys carried over."
std::string KeptText(std::size_t Count) {
  return std::to_string(Count) + (Count == 1 ? " key" : " keys") + " carried over.";
}

class BusyGuard {
 public:
  BusyGuard(PageView &Window, const std::string &Message) : View(Window) { View.BeginBusy(Message); }
  ~BusyGuard() { View.EndBusy(); }
  BusyGuard(const BusyGuard &) = delete;
  BusyGuard &operator=(const BusyGuard &) = delete;

 private:
  PageView &View;
};

// Whether a table of Slots slots fits in the slot memory limit once the page's
// current table is gone: the other tables (a distribution run's) stay counted.
bool FitsInPlaceOfCurrent(const PageState &State, std::uint32_t Slots) noexcept {
  const std::size_t current =
      State.CurrentTable ? PageTable::SlotBytes(State.CurrentTable->GetStats().TableSize) : 0;
  const std::size_t inUse = GetSlotMemoryInUse();
  const std::size_t others = inUse > current ? inUse - current : 0;
  const std::size_t wanted = PageTable::SlotBytes(Slots);
  const std::size_t limit = GetSlotMemoryLimit();
  return wanted <= limit && others <= limit - wanted;
}

// The page as before its first table; for a creation that failed after the old
// table had to go.
void ShowNoTable(PageState &State, PageView &View) {
  State.CurrentTable.reset();
  ForgetAdded(State);
  State.CurrentPrimary = nullptr;
  State.CurrentSecondary = nullptr;
  State.PrimaryFormula.reset();
  State.SecondaryFormula.reset();
  ForgetCounts(State);
  State.LastProbePath.clear();
  View.ResetListing();
  InitPageTexts(View);
  View.ShowExpectations({});
  View.ShowIdealTip(IdealTip(std::nullopt));
  View.ShowProbePath({}, {});
  State.Map.Layout(0, 0, 0);
  View.ShowSlotMap(State.Map);
  UpdatePage(State, View);
}

// The new table is built beside the old one, so that a failure keeps the old
// one. Only a table that fits in nothing but the old one's place is built after
// the old one goes; the settings have been checked by then, so only a refusal
// of the memory itself can still leave the page without a table.
std::unique_ptr<PageTable> BuildTable(PageState &State, PageView &View,
                                      const OAHTSettings<char *> &Settings, std::uint32_t Slots) {
  try {
    return std::make_unique<PageTable>(Settings);
  } catch (const OAHashTableException &e) {
    if (e.code() != OAHTErrorCode::NoMemory || !State.CurrentTable ||
        !FitsInPlaceOfCurrent(State, Slots))
      throw;
  }
  State.CurrentTable.reset();
  try {
    return std::make_unique<PageTable>(Settings);
  } catch (...) {
    ShowNoTable(State, View);
    throw;
  }
}

// Add and Find: the typed key's operation (Run on the table), its note, the
// refresh and the key's line highlighted; a failure is reported and refreshed
// after. Either way the walk along its path follows.
template <typename Operation>
void SearchForKey(PageState &State, PageView &View, KeyOperation Kind, Operation &&Run) {
  if (!State.CurrentTable) return;
  const std::string key = View.KeyText();
  OperationNote note(State, Kind, key);
  const auto showNote = [&] { note.Show(State, View); };
  const bool done = ReportingTableErrors(
      View,
      [&] {
        {
          RecordingSteps steps(State, Records(View, true));
          steps.Begin(Kind == KeyOperation::Add ? Pseudocode::Insert : Pseudocode::Find, key);
          Tracked(State, key, false, [&] { Run(*State.CurrentTable, key.c_str()); });
        }
        showNote();
        RefreshPage(State, View);
        HighlightKey(State, View, key);
      },
      showNote);
  if (!done) RefreshPage(State, View);
  ShowFirstStep(State, View);
  AnimateProbePath(State, View);
}

}  // namespace

void ForgetCounts(PageState &State) noexcept {
  State.TallyStale = true;
  State.MapStale = true;
  State.MapChanged.clear();
}

void InitPageTexts(PageView &View) {
  View.ShowStatistics(InitialStatistics());
  View.SetKeyHashText({});
}

void RefreshPage(PageState &State, PageView &View) {
  UpdatePage(State, View);
  View.ProcessEvents();
}

void ShowStatistics(PageView &View, const PageTable &Table) {
  View.ShowStatistics(StatisticsOf(Table.GetStats()));
}

void ShowExpectations(PageState &State, PageView &View) {
  if (!State.CurrentTable) return;
  if (State.TallyStale) {
    State.Tally = TallyTable(*State.CurrentTable);
    State.TallyStale = false;
  }
  View.ShowExpectations(ExpectationsOf(State.CurrentTable->GetStats(), State.Tally));
  View.ShowIdealTip(IdealTip(State.CurrentTable->GetStats().SecondaryHashFunc == nullptr));
  View.ShowFormulaLegend(FormulaLegend(State));
}

void ShowSlotMap(PageState &State, PageView &View) {
  if (!State.CurrentTable) return;
  const MapBand band = View.SlotMapBand();
  const std::uint32_t size = State.CurrentTable->GetStats().TableSize;
  if (State.MapStale || !State.Map.LaidOutFor(size, band.Width, band.Height)) {
    State.Map.Layout(size, band.Width, band.Height);
    State.Map.Rebuild(*State.CurrentTable);
    State.MapStale = false;
    State.MapChanged.clear();
    // The rebuild has read every slot: the tally need not read them again.
    if (State.TallyStale && State.Map.CellCount() > 0) {
      State.Tally = TallyOfMap(State.Map);
      State.TallyStale = false;
    }
    View.ShowSlotMap(State.Map);
  } else if (!State.MapChanged.empty()) {
    std::vector<std::uint32_t> cells;
    cells.swap(State.MapChanged);
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    View.ShowSlotMapCells(State.Map, cells);
  }
}

void ClickSlotMap(const PageState &State, PageView &View, int X, int Y) {
  const auto cell = State.Map.CellAt(X, Y);
  if (!cell) return;
  const std::uint32_t slot = State.Map.FirstSlot(*cell);
  if (slot < ListingLineCount(State)) View.GoToLine(slot);
}

void ShowKeyHash(const PageState &State, PageView &View, std::string_view Key) {
  // Called on every keystroke: a key the hash function cannot read (yet) gets
  // the reason in place of its hash, not an error box that eats the typing.
  try {
    View.SetKeyHashText(KeyHashText(State, Key));
  } catch (const ConversionError &e) {
    View.SetKeyHashText("Key: " + std::string(Key) +
                        (State.CurrentSecondary != nullptr ? ", Hashes: " : ", Hash: ") + e.what());
  } catch (const FormulaError &e) {
    View.SetKeyHashText("Key: " + std::string(Key) + ": " + e.what());
  }
}

void CreateTable(PageState &State, PageView &View) {
  // Every text is read before the size's range is checked: a text that is no
  // number is reported first, whichever box holds it.
  const TypedTableSize typedSize(View.InitialTableSizeText());
  const double maxLoad = StrToFloat(View.MaxLoadFactorText());
  const double growth = StrToFloat(View.GrowthFactorText());
  // "Formula...": parsed here, so that a formula that does not parse is
  // refused with the old table untouched.
  std::shared_ptr<const BoundFormula> primaryFormula, secondaryFormula;
  if (const auto text = View.PrimaryFormula()) primaryFormula = BindFormula(*text, FormulaRole::Primary);
  const bool quadratic = View.QuadraticTicked();
  // Quadratic probing has no step, so the (disabled) secondary list says nothing.
  if (const auto text = View.SecondaryFormula(); text && !quadratic)
    secondaryFormula = BindFormula(*text, FormulaRole::Secondary);
  const HashFunction primary = primaryFormula ? primaryFormula->Function()
                                              : CatalogueFunction(View.PrimaryHashPosition() + 1);
  const HashFunction secondary =
      quadratic ? nullptr
                : (secondaryFormula ? secondaryFormula->Function()
                                    : CatalogueFunction(View.SecondaryHashPosition()));
  const DeletionPolicy policy = View.PackSelected() ? DeletionPolicy::Pack : DeletionPolicy::Mark;
  const std::uint32_t size = typedSize.Checked();
  // No data is stored with the page's keys, so there is nothing to free.
  OAHTSettings<char *> settings(static_cast<std::int32_t>(size), primary, secondary, maxLoad,
                                growth, policy, nullptr);
  settings.QuadraticProbing = quadratic;
  settings.RobinHood = View.RobinHoodTicked();
  PageTable::ValidateSettings(settings);  // before the old table may have to go
  // "Keep keys on Create": copied out now, since the old table may have to go
  // before the new one is built.
  const bool keep = View.KeepKeysTicked() && State.CurrentTable != nullptr;
  const std::vector<std::string> kept = keep ? KeysInAddedOrder(State) : std::vector<std::string>{};

  {
    const std::uint32_t slots = GetClosestPrime(size);
    std::optional<BusyGuard> busy;
    if (slots > State.BusyFromSlots)
      busy.emplace(View, "Creating a table of " + std::to_string(slots) + " slots\u2026");
    std::unique_ptr<PageTable> table = BuildTable(State, View, settings, slots);
    // Into the new table before it replaces the old one: a key it refuses
    // leaves the old table as it was (unless the old one had to go to make
    // room, and the page is then without a table, as after any such failure).
    for (const std::string &key : kept) {
      try {
        table->Insert(key.c_str(), nullptr);
      } catch (const OAHashTableException &e) {
        if (!State.CurrentTable) ShowNoTable(State, View);
        throw OAHashTableException(e.code(), KeptKeyFailure(key, e.what()));
      } catch (const std::exception &e) {
        if (!State.CurrentTable) ShowNoTable(State, View);
        throw OAHashTableException(OAHTErrorCode::InvalidSettings, KeptKeyFailure(key, e.what()));
      }
    }
    State.CurrentTable = std::move(table);
    ForgetAdded(State);
    for (const std::string &key : kept) NoteAdded(State, key);
    State.CurrentPrimary = primary;
    State.CurrentSecondary = secondary;
    State.Fill.Reseed();
    State.Steps = {};
    State.PrimaryFormula = std::move(primaryFormula);
    State.SecondaryFormula = std::move(secondaryFormula);
    State.EmptySlotText = secondary ? DoubleEmptyText : LinearEmptyText;
    State.DeletedSlotText = secondary ? DoubleDeletedText : LinearDeletedText;
    ForgetCounts(State);
    State.LastProbePath.clear();
    State.AppliedSettings = ReadTableSettings(View);
    // Double hashing and quadratic probing always mark, whatever is chosen:
    // the sentence says what the table does.
    std::string created =
        CreatedText(State, State.CurrentTable->GetSettings().Policy == DeletionPolicy::Pack);
    if (keep) created += " " + KeptText(kept.size());
    View.ShowOperation(created);

    // The palette is refilled before the window runs other handlers, so that one
    // of them cannot add keys to the new table only to see them offered again.
    UpdatePage(State, View);
    FillKeyPalette(View);
    if (!kept.empty()) {
      for (const std::string &key : kept) TakeFromPalette(View, key);
      if (View.PaletteCount() > 0) View.SelectOnlyPaletteItem(0);
    }
    View.FocusPalette();
  }
  View.ProcessEvents();
}

void ClearTable(PageState &State, PageView &View) {
  if (!State.CurrentTable) return;
  State.CurrentTable->Clear();
  ForgetAdded(State);
  State.Steps = {};
  ForgetCounts(State);
  State.LastProbePath.clear();
  View.ShowOperation(ClearedText(State));
  UpdatePage(State, View);
  FillKeyPalette(View);
  View.ProcessEvents();
}

void FillKeyPalette(PageView &View) {
  View.SetPalette(PaletteKeys(View.SequentialKeysTicked()));
  if (View.PaletteCount() > 0) View.SelectOnlyPaletteItem(0);
}

void ClickListingLine(const PageState &State, PageView &View) {
  const auto line = View.CurrentLine();
  if (!line) return;
  if (auto key = KeyOfLine(State, *line)) View.SetKeyText(*key);
}

void ClickPalette(const PageState &State, PageView &View) {
  if (const auto current = View.PaletteCurrent())
    ShowKeyHash(State, View, View.PaletteText(*current));
}

void HoverPalette(const PageState &State, PageView &View, std::optional<std::size_t> Position) {
  if (State.CurrentPrimary == nullptr || !Position || *Position >= View.PaletteCount()) return;
  ShowKeyHash(State, View, View.PaletteText(*Position));
}

void ShowTableError(PageView &View, std::string_view Message) {
  std::string text = "Exception thrown by OAHashTable. The error message is:\n\n";
  text += Message;
  text += '\n';
  View.ShowError("Error", text);
}

void HighlightKey(const PageState &State, PageView &View, std::string_view Key) {
  if (!View.HighlightKeyTicked()) return;
  // A key can only stand on the line of its own slot.
  if (const auto slot = SlotOfKey(State, Key)) View.HighlightLine(*slot);
}

void AddKey(PageState &State, PageView &View) {
  SearchForKey(State, View, KeyOperation::Add, [&State](PageTable &Table, const char *Key) {
    Table.Insert(Key, nullptr);
    NoteAdded(State, Key);
  });
}

void FindKey(PageState &State, PageView &View) {
  SearchForKey(State, View, KeyOperation::Find,
               [](PageTable &Table, const char *Key) { Table.Find(Key); });
}

void DeleteKey(PageState &State, PageView &View) {
  if (State.CurrentTable) {
    const std::string key = View.KeyText();
    OperationNote note(State, KeyOperation::Delete, key);
    const auto showNote = [&] { note.Show(State, View); };
    ReportingTableErrors(
        View,
        [&] {
          RecordingSteps steps(State, Records(View, true));
          steps.Begin(State.CurrentTable->Policy() == DeletionPolicy::Pack
                          ? Pseudocode::DeletePack
                          : Pseudocode::DeleteMark,
                      key);
          Tracked(State, key, true, [&] {
            State.CurrentTable->Remove(key.c_str());
            NoteRemoved(State, key);
          });
          showNote();
        },
        showNote);
  }
  RefreshPage(State, View);
  ShowFirstStep(State, View);
  AnimateProbePath(State, View);
}

void AdoptTable(PageState &State, std::unique_ptr<PageTable> Table, HashFunction Primary,
                HashFunction Secondary) {
  State.CurrentTable = std::move(Table);
  ForgetAdded(State);
  State.CurrentPrimary = Primary;
  State.CurrentSecondary = Secondary;
  State.Fill.Reseed();
  State.Steps = {};
  State.PrimaryFormula.reset();  // the distribution test hashes with catalogue functions only
  State.SecondaryFormula.reset();
  State.ShowingDump = true;
  ForgetCounts(State);
  State.LastProbePath.clear();
  State.AppliedSettings.reset();
}

void DumpTable(PageState &State, PageView &View, std::unique_ptr<PageTable> Table,
               HashFunction Primary, HashFunction Secondary) {
  AdoptTable(State, std::move(Table), Primary, Secondary);
  View.ResetListing();
  if (!State.CurrentTable) return;
  ShowStatistics(View, *State.CurrentTable);
  ShowSlotMap(State, View);
  ShowExpectations(State, View);
  View.ShowProbePath({}, {});
  View.ShowOperation(AdoptedText(State));
  ShowSettingsState(State, View);
}

}  // namespace page
