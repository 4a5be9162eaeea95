#pragma once
// "Fill": distinct random keys added to the page's table until its load
// (Count / TableSize) reaches the chosen one, stopping short of any insert
// that would grow the table. Plain logic: the window decides whether the fill
// runs at once, plays key by key, or goes to a worker thread.

#include "page/FillKeys.h"
#include "page/PageState.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace page {

// The typed load; throws ConversionError "Invalid fill load '<text>': it must
// be a number above 0 and at most 1."
[[nodiscard]] double ReadFillLoad(std::string_view Text);

enum class FillEnd : unsigned char {
  Reached,       // Count / TableSize reached the load
  BeforeGrowth,  // the next insert would have grown the table
  Stopped,       // stopped from outside (a click, a key, Stop), or its share was added
};

struct FillOutcome {
  std::uint32_t Added = 0;
  FillEnd End = FillEnd::Reached;
};

// Keys still to add for Count / TableSize to reach Load, growth aside.
[[nodiscard]] std::uint32_t FillWanted(const OAHTCounters &Table, double Load) noexcept;

// Adds at most Most keys towards Load (fewer when the load is reached or a
// growth is next). KeepGoing, when given, is asked with the keys added so far
// before every 4096th key; false stops the fill there. A key already in the
// table is drawn again, uncounted. Throws what Insert throws; the keys added
// before stay.
// BeforeInsert, when given, is told each key just before it goes in.
FillOutcome FillTable(PageTable &Table, FillKeys &Keys, double Load,
                      std::uint32_t Most = std::numeric_limits<std::uint32_t>::max(),
                      const std::function<bool(std::uint32_t)> &KeepGoing = {},
                      const std::function<void(const std::string &)> &BeforeInsert = {});

// The status bar's sentence on a fill that added Added keys in all, LoadText
// the load as typed.
[[nodiscard]] std::string FillText(const OAHTCounters &Table, double MaxLoad,
                                   std::string_view LoadText, const FillOutcome &Outcome);

}  // namespace page
