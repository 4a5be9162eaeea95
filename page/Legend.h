#pragma once
// Plain-words explanations of the slot listing: one line at a time (the
// pointer's line) and the notation of the whole listing.

#include "page/PageState.h"

#include <cstddef>
#include <string>

namespace page {

// What line i of the listing shows, in words:
// - an occupied slot: "kiwi: home slot 2, step 1, 3 probes; path 2 → 3 → 4", the
//   probes being those its key took when last reached, the path the slots a
//   search for it walks now;
// - "Deleted slot: searches pass over it, inserts may reuse it";
// - "Empty slot: a search that reaches it ends here".
// Empty for a line past the table.
[[nodiscard]] std::string SlotLegend(const PageState &State, std::size_t Line);

// The notation of the listing's four line formats and of its colours.
[[nodiscard]] std::string ListingLegend();

// "2 → 3 → 4"; past 12 slots the first 12 and " → … (n slots)".
[[nodiscard]] std::string SlotChain(const std::vector<std::uint32_t> &Slots);

}  // namespace page
