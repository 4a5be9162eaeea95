#pragma once
// What the page's operations share: the refresh, the report of a key
// operation's errors, the notes of the keys added, the palette's search, the
// tracked operation and the step recording. Only the page's own sources
// include it.

#include "page/Feedback.h"
#include "page/PageOperations.h"
#include "page/ProbeTally.h"
#include "page/StepRecording.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace page::detail {

// Steps of the refresh before the window gets to process events.
void UpdatePage(PageState &State, PageView &View);

// The catalogue's function at Entry; null past its end.
HashFunction CatalogueFunction(int Entry) noexcept;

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
std::string Stored(std::string_view Key);
// The order of the keys added, for "Keep keys on Create".
void NoteAdded(PageState &State, std::string_view Key);
void NoteRemoved(PageState &State, std::string_view Key);
void ForgetAdded(PageState &State) noexcept;

// The first palette position whose text is not below Key: the palette is in
// byte order, and std::string compares bytes as unsigned.
std::size_t PalettePosition(PageView &View, const std::string &Key);

// Takes Key off the palette if it is there.
void TakeFromPalette(PageView &View, const std::string &Key);

std::uint32_t CountOf(const PageState &State) noexcept;
Probing ProbingOf(const PageTable &Table) noexcept;

// What a key operation records: every one while "Step through" is ticked, and
// the typed key's add, find and delete for the walk of "Animate probes".
bool Records(PageView &View, bool Typed);

// Shows the first step of a recording just made, while "Step through" is ticked.
void ShowFirstStep(PageState &State, PageView &View);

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

}  // namespace page::detail
