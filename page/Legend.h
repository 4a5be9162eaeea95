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

// The formulas the current table hashes with, a line each:
// "Home: k mod m (formula)" and "Step: 7 - (k mod 7) (formula, the step itself, no + 1)".
// Empty when it uses catalogue functions only.
[[nodiscard]] std::string FormulaLegend(const PageState &State);

// The formula editor's live check of Text at an example key K in a table of M
// slots: "k = 31, m = 11: home slot 9" (Primary) or "k = 31, m = 11: step 4"
// (Secondary) when it is usable, else the reason, which for a text that does
// not parse points at the character.
struct FormulaCheck {
  bool Usable = false;
  std::string Text;
};
[[nodiscard]] FormulaCheck CheckFormula(std::string_view Text, FormulaRole Role, std::int32_t K,
                                        std::uint32_t M);

// "2 → 3 → 4"; past 12 slots the first 12 and " → … (n slots)".
[[nodiscard]] std::string SlotChain(const std::vector<std::uint32_t> &Slots);

}  // namespace page
