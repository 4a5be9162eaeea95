#pragma once
// Texts the page shows, computed from its state on demand: listing lines,
// statistics, the key/hash label, the palette's key sets. None touches a window.

#include "page/PageState.h"
#include "page/PageView.h"
#include "page/Placeholders.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace page {

// The page's listing line of slot i: "[%3d] %7s (%3d;%3d)", with double hashing
// "[%3d] %7s (%3d:%3d;%3d)", placeholders "[%3d] %s". Empty when there is no
// such slot (the listing may ask for a line of a table that has since shrunk).
[[nodiscard]] std::string SlotLine(const PageState &State, std::size_t Slot);

// The distribution test's line of slot i: "[%3d] %7s (%3d)" or "[%3d] %7s (%3d:%3d)",
// hashed with the table's own functions.
[[nodiscard]] std::string DumpLine(const PageState &State, std::size_t Slot);

// What the listing shows on line i: the dump until the next refresh, else SlotLine.
[[nodiscard]] std::string ListingLine(const PageState &State, std::size_t Line);

// Number of listing lines: one per slot of the current table.
[[nodiscard]] std::size_t ListingLineCount(const PageState &State) noexcept;

// The key shown on line i, read from the slot the line shows; none for a
// placeholder line or a line past the table.
[[nodiscard]] std::optional<std::string> KeyOfLine(const PageState &State, std::size_t Line);

// "Key: %s, Hash: %3d" or "Key: %s, Hashes: %3d,%3d"; empty without a table.
// Throws what the hash function throws (a key "Reflexive" cannot read).
[[nodiscard]] std::string KeyHashText(const PageState &State, std::string_view Key);

[[nodiscard]] StatisticsTexts StatisticsOf(const OAHTCounters &Counters);
[[nodiscard]] StatisticsTexts InitialStatistics();

// "Probe path: 7 → 12 → 17"; past 12 slots the first 12 and " → … (n slots)".
// Empty for no slots.
[[nodiscard]] std::string ProbePathText(const std::vector<std::uint32_t> &Slots);

// Two decimals, halves rounded away from zero on the exact double, as the
// reference page's table of expected probes shows them. Value at least 0.
[[nodiscard]] std::string TwoDecimals(double Value);

// Expected probes of a successful (hit) and an unsuccessful (miss) search with
// an ideal hash function at load factor Alpha, for linear probing or double
// hashing; "1.00" at 0 and "–" above 0.99.
[[nodiscard]] std::string UniformHitText(double Alpha, bool Linear);
[[nodiscard]] std::string UniformMissText(double Alpha, bool Linear);
// The tooltip of the ideal rows: what they are, the formulas of the table's
// probing (Linear; both pairs while there is no table), and why a nearly full
// table shows "–".
[[nodiscard]] std::string IdealTip(std::optional<bool> Linear);
// The mean probe count of the occupied slots; "–" without any.
[[nodiscard]] std::string SearchCostText(const ProbeTally &Tally);
[[nodiscard]] ExpectationTexts ExpectationsOf(const OAHTCounters &Counters,
                                              const ProbeTally &Tally);

// The palette's keys in ascending order: "000000".."001999" when sequential,
// else "101001".."199001" followed by "200101".."299901".
[[nodiscard]] std::vector<std::string> PaletteKeys(bool Sequential);

// Colours of a line drawn by the page: a selected line stands out whatever its
// slot; a key's colour tells how many probes its last search took.
enum class LineInk { Selected, Black, Blue, Red, Grey };
[[nodiscard]] LineInk InkOfLine(const PageState &State, std::size_t Line, bool Selected) noexcept;

// The tooltip of a cell of the state's slot map: "Slots 1200-1299: 57
// occupied, 3 deleted, most probes 9", or for a cell of one slot the slot's
// listing line. Empty past the map's cells.
[[nodiscard]] std::string SlotMapTip(const PageState &State, std::uint32_t Cell);

// The slot that holds Key (cut to the table's 31 characters): the end of the
// table's read-only probe path, so no counter changes.
[[nodiscard]] std::optional<std::size_t> SlotOfKey(const PageState &State, std::string_view Key);

}  // namespace page
