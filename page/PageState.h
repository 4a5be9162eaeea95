#pragma once
// State of the interactive table page. The window owns one; a distribution
// run's table and placeholder are handed to it when the run ends.

#include "core/FormulaHash.h"
#include "core/OAHashTable.h"
#include "page/FillKeys.h"
#include "page/Placeholders.h"
#include "page/SlotMap.h"
#include "page/StepRecording.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

using PageTable = OAHashTable<char *>;
using PageSlot = OAHTSlot<char *>;

// The occupied slots of a table and the sum of their probe counts: what a
// successful search for each key now in the table costs.
struct ProbeTally {
  std::uint64_t Occupied = 0;
  std::uint64_t ProbeSum = 0;
  bool operator==(const ProbeTally &) const = default;
};

// The left panel's table settings as the page reads them at a creation.
struct TableSettings {
  std::string InitialSize;
  std::string MaxLoadFactor;
  std::string GrowthFactor;
  int Primary = -1;  // list positions
  int Secondary = -1;
  bool Pack = false;
  bool Quadratic = false;
  bool RobinHood = false;
  std::string PrimaryFormula{};  // "Formula..." chosen: its text; else empty
  std::string SecondaryFormula{};
};

inline constexpr std::uint32_t DefaultBusyFromSlots = 10000000;
inline constexpr std::uint32_t DefaultFillInBackgroundFrom = 1000000;

struct PageState {
  std::unique_ptr<PageTable> CurrentTable;              // none until the first creation
  HashFunction CurrentPrimary = nullptr;                // the page's copies, used for display
  HashFunction CurrentSecondary = nullptr;              // none: linear probing
  // The formulas behind CurrentPrimary and CurrentSecondary, bound while the
  // table may call them; none for catalogue functions.
  std::shared_ptr<const BoundFormula> PrimaryFormula;
  std::shared_ptr<const BoundFormula> SecondaryFormula;
  std::string EmptySlotText{page::StartEmptyText};      // placeholder of an unoccupied slot
  std::string DeletedSlotText{page::StartDeletedText};  // placeholder of a deleted slot
  bool AddingKeys = false;                              // the selected palette keys are being added
  // The listing shows the distribution test's dump lines until the next refresh.
  bool ShowingDump = false;
  // Tally of the current table's slots. Key operations update it from the slots
  // they reach; anything else marks it stale and the next refresh counts afresh.
  ProbeTally Tally;
  bool TallyStale = true;
  // The slots the last key operation examined, in order.
  std::vector<std::uint32_t> LastProbePath;
  // The slot map of the current table. Key operations read again the cells of
  // the slots they reach and note them in MapChanged until the window has
  // drawn them; anything else marks it stale and the next refresh rebuilds it.
  page::SlotMap Map;
  bool MapStale = true;
  std::vector<std::uint32_t> MapChanged;
  // What the current table was created with; none for a table made elsewhere.
  std::optional<TableSettings> AppliedSettings;
  // A table of more slots than this takes long enough (seconds) to build for
  // the window to say what it is doing. Tests lower it to watch that on a
  // small table.
  std::uint32_t BusyFromSlots = DefaultBusyFromSlots;
  // The steps of the last key operation, recorded while "Step through" or
  // "Animate probes" is ticked; empty otherwise.
  page::Recording Steps;
  // The keys of "Fill", reseeded with every new table.
  page::FillKeys Fill;
  // A fill of more keys than this runs on a worker thread with progress; tests lower it.
  std::uint32_t FillInBackgroundFrom = DefaultFillInBackgroundFrom;
  // When each key now in the table was added, as the table stores it, for
  // "Keep keys on Create". Only the order matters; keys added otherwise (a
  // fill) are not noted and come after the noted ones, in slot order.
  std::unordered_map<std::string, std::uint64_t> AddedAt;
  std::uint64_t Additions = 0;
};
