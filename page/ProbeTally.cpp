#include "page/ProbeTally.h"

namespace page {

ProbeTally TallyTable(const PageTable &Table) noexcept {
  ProbeTally tally;
  const PageSlot *slots = Table.GetTable();
  const std::uint32_t size = Table.GetStats().TableSize;
  for (std::uint32_t i = 0; i < size; ++i) {
    if (slots[i].State != OAHTSlotState::Occupied) continue;
    ++tally.Occupied;
    tally.ProbeSum += static_cast<std::uint64_t>(slots[i].Probes);
  }
  return tally;
}

ProbeTally TallySlots(const PageTable &Table, const std::vector<std::uint32_t> &Slots) noexcept {
  ProbeTally tally;
  const PageSlot *slots = Table.GetTable();
  for (const std::uint32_t i : Slots) {
    if (slots[i].State != OAHTSlotState::Occupied) continue;
    ++tally.Occupied;
    tally.ProbeSum += static_cast<std::uint64_t>(slots[i].Probes);
  }
  return tally;
}

std::vector<std::uint32_t> SlotsReachedBy(const PageTable &Table, const OAHTProbePath &Path,
                                          bool Removal) {
  std::vector<std::uint32_t> slots = Path.Slots;
  const OAHTCounters c = Table.GetStats();
  if (!Removal || Path.End != OAHTProbeEnd::Key || c.SecondaryHashFunc != nullptr ||
      Table.GetSettings().Policy == DeletionPolicy::Mark)
    return slots;
  // Linear probing: each key behind the gap lands between its home and its old
  // slot, so nothing past the cluster's end moves. The path runs from the
  // cluster's start, so the walk stops there when the table is full.
  const PageSlot *table = Table.GetTable();
  const std::uint32_t stop = Path.Slots.front();
  std::uint32_t b = Path.Slots.back();
  for (;;) {
    b = b + 1 == c.TableSize ? 0 : b + 1;
    if (b == stop || table[b].State != OAHTSlotState::Occupied) break;
    slots.push_back(b);
  }
  return slots;
}

ProbeTally TallyOfMap(const SlotMap &Map) noexcept {
  ProbeTally tally;
  for (std::uint32_t i = 0; i < Map.CellCount(); ++i) {
    tally.Occupied += Map.Cell(i).Occupied;
    tally.ProbeSum += Map.Cell(i).ProbeSum;
  }
  return tally;
}

ProbeTally Updated(const ProbeTally &Tally, const ProbeTally &Before,
                   const ProbeTally &After) noexcept {
  return {Tally.Occupied - Before.Occupied + After.Occupied,
          Tally.ProbeSum - Before.ProbeSum + After.ProbeSum};
}

}  // namespace page
