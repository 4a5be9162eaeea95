#pragma once
// Counting the occupied slots and their probe counts, over a whole table or
// over the slots one key operation can change, so a key operation on a huge
// table costs only the slots it reaches.

#include "page/PageState.h"

#include <cstdint>
#include <vector>

namespace page {

// Reads each slot once.
[[nodiscard]] ProbeTally TallyTable(const PageTable &Table) noexcept;

// Slots must be distinct and inside the table.
[[nodiscard]] ProbeTally TallySlots(const PageTable &Table,
                                    const std::vector<std::uint32_t> &Slots) noexcept;

// The slots an Insert, Find or Remove of the key whose search is Path may
// write, as long as the table keeps its size: the path itself and, for a
// removal under linear probing, the rest of the cluster behind the removed key
// (Pack re-inserts it; under Mark it stays, which costs only the reading). A
// double-hashing table always marks.
[[nodiscard]] std::vector<std::uint32_t> SlotsReachedBy(const PageTable &Table,
                                                        const OAHTProbePath &Path, bool Removal);

// The tally of the slots a map's cells summarise: the whole table when the
// map covers it.
[[nodiscard]] ProbeTally TallyOfMap(const SlotMap &Map) noexcept;

// Tally, after, minus Before plus After: the slots read before and after the
// same operation.
[[nodiscard]] ProbeTally Updated(const ProbeTally &Tally, const ProbeTally &Before,
                                 const ProbeTally &After) noexcept;

}  // namespace page
