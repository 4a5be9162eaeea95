#include "page/PageOperations.h"

#include "core/Conversions.h"
#include "page/Feedback.h"
#include "page/Legend.h"
#include "core/HashFunctions.h"
#include "core/Primes.h"
#include "core/TableSize.h"
#include "page/ProbeTally.h"
#include "page/StaleSettings.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace page {

namespace {

// Steps of the refresh before the window gets to process events.
void UpdatePage(PageState &State, PageView &View) {
  State.ShowingDump = false;
  const bool hasTable = State.CurrentTable != nullptr;
  View.EnableControls(PageControls::LeftPanel, hasTable);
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

// Runs the steps of a key operation; the table's failures and any other error
// end them and go to the page's error box, BeforeBox just before it. False
// when the steps failed.
template <typename Steps, typename Then>
bool ReportingTableErrors(PageView &View, Steps &&Run, Then &&BeforeBox) {
  try {
    Run();
    return true;
  } catch (const OAHashTableException &e) {
    BeforeBox();
    ShowTableError(View, e.what());
  } catch (const FormulaError &e) {
    // A formula's own refusal (a step out of range, an overflow), in its words.
    BeforeBox();
    View.ShowError("Error", e.what());
  } catch (...) {
    BeforeBox();
    ShowTableError(View, "Unknown exception");
  }
  return false;
}

// A key as the table stores it: cut to its first 31 characters.
std::string Stored(std::string_view Key) { return std::string(Key.substr(0, MAX_KEYLEN - 1)); }

void NoteAdded(PageState &State, std::string_view Key) {
  State.AddedAt.insert_or_assign(Stored(Key), State.Additions++);
}

void NoteRemoved(PageState &State, std::string_view Key) { State.AddedAt.erase(Stored(Key)); }

void ForgetAdded(PageState &State) noexcept {
  State.AddedAt.clear();
  State.Additions = 0;
}

std::string KeptKeyFailure(const std::string &Key, std::string_view Why) {
  return "Keep keys on Create: the new table refuses '" + Key + "': " + std::string(Why) +
         " The old table stays.";
}

// "9 keys carried over."
std::string KeptText(std::size_t Count) {
  return std::to_string(Count) + (Count == 1 ? " key" : " keys") + " carried over.";
}

// The first palette position whose text is not below Key: the palette is in
// byte order, and std::string compares bytes as unsigned.
std::size_t PalettePosition(PageView &View, const std::string &Key) {
  std::size_t low = 0, high = View.PaletteCount();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (View.PaletteText(mid) < Key)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

// Takes Key off the palette if it is there.
void TakeFromPalette(PageView &View, const std::string &Key) {
  const std::size_t at = PalettePosition(View, Key);
  if (at < View.PaletteCount() && View.PaletteText(at) == Key) View.RemovePaletteItem(at);
}

std::uint32_t CountOf(const PageState &State) noexcept {
  return State.CurrentTable ? State.CurrentTable->GetStats().Count : 0;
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

// Runs one Insert, Find or Remove of Key on the table (Run) and brings the
// tally, the slot map and the last probe path up to date with it, whether it
// succeeds or throws. The path is read before the operation, as its search
// walks it; after a growth the search ran in the grown table, whose path is
// read afterwards.
template <typename Operation>
void Tracked(PageState &State, const std::string &Key, bool Removal, Operation &&Run) {
  PageTable &table = *State.CurrentTable;
  const std::uint32_t size = table.GetStats().TableSize;
  const std::uint32_t count = table.GetStats().Count;
  std::optional<OAHTProbePath> path;
  try {
    path = table.ProbePath(Key.c_str());
  } catch (...) {
    // A key the hash function cannot read: the operation reports it.
  }
  const bool mapKept = !State.MapStale && State.Map.Slots() == size;
  std::vector<std::uint32_t> reached;
  ProbeTally before;
  if (path && (!State.TallyStale || mapKept)) reached = SlotsReachedBy(table, *path, Removal);
  if (path && !State.TallyStale) before = TallySlots(table, reached);
  const auto settle = [&] {
    const bool grew = table.GetStats().TableSize != size;
    // A Robin Hood insert moves keys off the path, to slots not known here.
    const bool movedOff =
        !Removal && table.GetSettings().RobinHood && table.GetStats().Count != count;
    if (grew && !Removal) {
      try {
        path = table.ProbePath(Key.c_str());
      } catch (...) {
        path.reset();
      }
    }
    State.LastProbePath = path ? path->Slots : std::vector<std::uint32_t>{};
    if (!path || grew || movedOff) {
      ForgetCounts(State);
      return;
    }
    if (!State.TallyStale) State.Tally = Updated(State.Tally, before, TallySlots(table, reached));
    if (mapKept) {
      const std::vector<std::uint32_t> cells = State.Map.Update(table, reached);
      State.MapChanged.insert(State.MapChanged.end(), cells.begin(), cells.end());
    }
  };
  try {
    Run();
  } catch (...) {
    settle();
    throw;
  }
  settle();
}

class AddingKeysGuard {
 public:
  explicit AddingKeysGuard(PageState &Page) : State(Page) { State.AddingKeys = true; }
  ~AddingKeysGuard() { State.AddingKeys = false; }
  AddingKeysGuard(const AddingKeysGuard &) = delete;
  AddingKeysGuard &operator=(const AddingKeysGuard &) = delete;

 private:
  PageState &State;
};

Probing ProbingOf(const PageTable &Table) noexcept {
  if (Table.GetSettings().QuadraticProbing) return Probing::Quadratic;
  return Table.GetStats().SecondaryHashFunc != nullptr ? Probing::Double : Probing::Linear;
}

// Records the key operations run while it lives, when On, into State.Steps,
// which it empties either way. It must end before the window gets to process
// events: another handler could replace the table it watches.
class RecordingSteps {
 public:
  // Keep: add to the steps already there (the next keys of a played fill).
  RecordingSteps(PageState &Page, bool On, bool Keep = false) : State(Page) {
    if (!Keep) State.Steps = {};
    if (!On || !State.CurrentTable) return;
    Table = State.CurrentTable.get();
    const PageTable *table = Table;
    Recorder.emplace(State.Steps, Table->GetStats().TableSize, ProbingOf(*Table),
                     Table->GetSettings().RobinHood, [table](std::uint32_t Slot) {
                       return static_cast<std::uint32_t>(table->GetTable()[Slot].Probes);
                     });
    Recorder->NameFormulas(State.PrimaryFormula ? State.PrimaryFormula->Source().Text() : "",
                           State.SecondaryFormula ? State.SecondaryFormula->Source().Text() : "");
    Table->SetObserver(&*Recorder);
  }
  ~RecordingSteps() {
    if (!Recorder) return;
    Recorder->Finish();
    Table->SetObserver(nullptr);
  }
  RecordingSteps(const RecordingSteps &) = delete;
  RecordingSteps &operator=(const RecordingSteps &) = delete;

  void Begin(Pseudocode Code, std::string_view Key) {
    if (Recorder) Recorder->Begin(Code, Key);
  }

 private:
  PageState &State;
  PageTable *Table = nullptr;
  std::optional<StepRecorder> Recorder;
};

// What a key operation records: every one while "Step through" is ticked, and
// the typed key's add, find and delete for the walk of "Animate probes".
bool Records(PageView &View, bool Typed) {
  return View.StepThroughTicked() || (Typed && View.AnimateProbesTicked());
}

// Shows the first step of a recording just made, while "Step through" is ticked.
void ShowFirstStep(PageState &State, PageView &View) {
  if (!View.StepThroughTicked()) return;
  State.Steps.Current = 0;
  ShowStep(State, View);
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
  State.Steps.Current = std::min(Index, State.Steps.Steps.size() - 1);
  ShowStep(State, View);
}

void AddSelectedKeys(PageState &State, PageView &View) {
  std::string remembered;
  if (View.PaletteSelection().size() == 1) {
    if (const auto current = View.PaletteCurrent()) remembered = View.PaletteText(*current);
  }
  // Noted only when this call adds the keys (not one nested in another's).
  const bool adds = State.CurrentTable && !State.AddingKeys;
  const std::size_t selected = View.PaletteSelection().size();
  const std::uint32_t count = CountOf(State);
  const std::uint32_t size = adds ? State.CurrentTable->GetStats().TableSize : 0;
  bool noted = false;
  const auto showNote = [&] {
    if (std::exchange(noted, true) || !adds || selected == 0 || !State.CurrentTable) return;
    View.ShowOperation(PaletteAddedText(selected, CountOf(State) - count, size,
                                        State.CurrentTable->GetStats().TableSize));
  };
  const bool done = ReportingTableErrors(
      View,
      [&] {
        AddSelectedPaletteKeys(State, View);
        showNote();
        RefreshPage(State, View);
        if (!remembered.empty()) HighlightKey(State, View, remembered);
      },
      showNote);
  if (!done) RefreshPage(State, View);
  ShowFirstStep(State, View);
  View.ProcessEvents();
}

std::vector<std::string> KeysInAddedOrder(const PageState &State) {
  if (!State.CurrentTable) return {};
  const PageTable &table = *State.CurrentTable;
  const std::uint32_t size = table.GetStats().TableSize;
  struct Kept {
    std::uint64_t At;
    std::uint32_t Slot;
    std::string Key;
  };
  std::vector<Kept> keys;
  keys.reserve(table.GetStats().Count);
  for (std::uint32_t i = 0; i < size; ++i) {
    const PageSlot &s = table.GetTable()[i];
    if (s.State != OAHTSlotState::Occupied) continue;
    std::string key(s.Key, strnlen(s.Key, MAX_KEYLEN));
    const auto noted = State.AddedAt.find(key);
    keys.push_back({noted != State.AddedAt.end() ? noted->second : UINT64_MAX, i, std::move(key)});
  }
  std::sort(keys.begin(), keys.end(), [](const Kept &A, const Kept &B) {
    return A.At != B.At ? A.At < B.At : A.Slot < B.Slot;
  });
  std::vector<std::string> ordered;
  ordered.reserve(keys.size());
  for (Kept &k : keys) ordered.push_back(std::move(k.Key));
  return ordered;
}

void AddKeyList(PageState &State, PageView &View) {
  if (!State.CurrentTable) return;
  // The keys file's separators: tab, line feed, vertical tab, form feed, carriage return, space.
  constexpr std::string_view Blanks = "\t\n\v\f\r ";
  const std::string text = View.KeyListText();
  std::vector<std::string> keys;
  for (std::size_t at = text.find_first_not_of(Blanks); at != std::string::npos;) {
    const std::size_t end = text.find_first_of(Blanks, at);
    keys.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? end : text.find_first_not_of(Blanks, end);
  }
  if (keys.empty()) {
    View.ShowOperation("The key list is empty: type keys separated by spaces.");
    return;
  }
  const std::uint32_t sizeBefore = State.CurrentTable->GetStats().TableSize;
  std::size_t added = 0;
  std::optional<std::string> failure;
  for (const std::string &key : keys) {
    try {
      Tracked(State, key, false, [&] {
        State.CurrentTable->Insert(key.c_str(), nullptr);
        NoteAdded(State, key);
      });
      ++added;
    } catch (const OAHashTableException &e) {
      failure = e.what();
    } catch (const std::exception &e) {
      failure = e.what();
    } catch (...) {
      failure = "Unknown exception";
    }
    if (failure) break;
  }
  std::string note = "Added " + std::to_string(added) + " of " + std::to_string(keys.size()) +
                     (keys.size() == 1 ? " key" : " keys") + " from the list.";
  if (failure) note += " Key '" + keys[added] + "' failed.";
  const std::uint32_t sizeAfter = State.CurrentTable->GetStats().TableSize;
  if (sizeAfter != sizeBefore) note += " " + GrewText(sizeBefore, sizeAfter);
  View.ShowOperation(note);
  if (failure) ShowTableError(View, "Key '" + keys[added] + "': " + *failure);
  RefreshPage(State, View);
  if (added > 0) HighlightKey(State, View, keys[added - 1]);
}

void AddSelectedPaletteKeys(PageState &State, PageView &View) {
  if (State.AddingKeys || !State.CurrentTable) return;
  const AddingKeysGuard guard(State);

  const std::vector<std::size_t> selected = View.PaletteSelection();
  if (selected.empty()) return;
  {
    RecordingSteps steps(State, Records(View, false));
    for (const std::size_t position : selected) {
      const std::string key = View.PaletteText(position);
      steps.Begin(Pseudocode::Insert, key);
      Tracked(State, key, false, [&] {
        State.CurrentTable->Insert(key.c_str(), nullptr);
        NoteAdded(State, key);
      });
    }
  }
  // Only when every key went in: after a failure the palette stays as it was.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) View.RemovePaletteItem(*it);

  const std::size_t count = View.PaletteCount();
  if (count > 0) View.SelectOnlyPaletteItem(std::min(selected.front(), count - 1));
}

void DeleteSelectedSlots(PageState &State, PageView &View) {
  if (!State.CurrentTable) return;
  // Every key is taken before the first removal: under "Pack" a removal moves the
  // keys behind it, so a later line would no longer show the key it showed.
  std::vector<std::string> keys;
  for (const std::size_t line : View.SelectedLines())
    if (auto key = KeyOfLine(State, line)) keys.push_back(std::move(*key));
  // Many removals may move much of the table: the next refresh counts it afresh.
  ForgetCounts(State);
  RecordingSteps steps(State, Records(View, false));
  const Pseudocode code = State.CurrentTable->Policy() == DeletionPolicy::Pack
                              ? Pseudocode::DeletePack
                              : Pseudocode::DeleteMark;
  for (const std::string &key : keys) {
    steps.Begin(code, key);
    State.CurrentTable->Remove(key.c_str());
    NoteRemoved(State, key);
    ReturnKeyToPalette(View, key);
  }
}

void DeleteSelectedEntries(PageState &State, PageView &View) {
  const std::uint32_t count = CountOf(State);
  DeleteSelectedSlots(State, View);
  if (CountOf(State) < count) View.ShowOperation(EntriesDeletedText(count - CountOf(State)));
  RefreshPage(State, View);
  ShowFirstStep(State, View);
}

void ReturnKeyToPalette(PageView &View, const std::string &Key) {
  const std::size_t at = PalettePosition(View, Key);
  if (at < View.PaletteCount() && View.PaletteText(at) == Key) return;
  View.InsertPaletteItem(at, Key);
}

std::optional<FillPlan> PlanFill(const PageState &State, PageView &View) {
  if (!State.CurrentTable) return std::nullopt;
  std::string typed = View.FillLoadText();
  typed.erase(0, typed.find_first_not_of(" \t"));
  typed.erase(typed.find_last_not_of(" \t") + 1);
  FillPlan plan;
  plan.Load = ReadFillLoad(typed);
  plan.LoadText = typed;
  plan.Wanted = FillWanted(State.CurrentTable->GetStats(), plan.Load);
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
      for (std::uint32_t k = 0; k < Most && step.End == FillEnd::Stopped; ++k) {
        std::string key = State.Fill.Next();
        while (table.Contains(key.c_str())) key = State.Fill.Next();
        steps.Begin(Pseudocode::Insert, key);
        Tracked(State, key, false, [&] { table.Insert(key.c_str(), nullptr); });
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
  State.LastProbePath.clear();
  View.ShowOperation(FillText(State.CurrentTable->GetStats(), State.CurrentTable->MaxLoadFactor(),
                              Plan.LoadText, Outcome));
  RefreshPage(State, View);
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
