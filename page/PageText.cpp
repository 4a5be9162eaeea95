/*
 * Turns the page state into the texts and colours the window shows, without changing that state.
 * Lines are numbered like slots: SlotAt checks the number against the current table, and the line
 * functions format the slot it returns, from the page's hash functions or, for a dump, the table's
 * own. Further functions format counters, expected probe counts and slot map cells, generate the
 * palette's keys and locate a key through the table's probe path.
 */
#include "page/PageText.h"

#include "page/Legend.h"
#include "core/ProbeSequence.h"
#include "core/UniformHashing.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace page {

namespace {

// Longest line: a 20-digit slot number, a 31-character key and three 10-digit numbers.
constexpr std::size_t LineBufferSize = 160;

// Null without a table or past its last slot, so callers can pass a stale line number. The pointer
// refers to the table's own slot and is not a copy.
const PageSlot *SlotAt(const PageState &State, std::size_t Slot) noexcept {
  if (!State.CurrentTable) return nullptr;
  if (Slot >= State.CurrentTable->GetStats().TableSize) return nullptr;
  return State.CurrentTable->GetTable() + Slot;
}

std::string PlaceholderLine(const PageState &State, std::size_t Slot, const PageSlot &S) {
  char head[32];
  // Only the number goes through the buffer: 20 digits, brackets, a space and the terminator take
  // 24 of its 32 bytes. The placeholder text is appended as a string, so its length is not
  // limited.
  std::snprintf(head, sizeof head, "[%3zu] ", Slot);
  return head + (S.State == OAHTSlotState::Deleted ? State.DeletedSlotText : State.EmptySlotText);
}

}  // namespace

std::size_t ListingLineCount(const PageState &State) noexcept {
  return State.CurrentTable ? State.CurrentTable->GetStats().TableSize : 0;
}

std::string SlotLine(const PageState &State, std::size_t Slot) {
  const auto *s = SlotAt(State, Slot);
  if (s == nullptr) return {};
  if (s->State != OAHTSlotState::Occupied) return PlaceholderLine(State, Slot, *s);

  const OAHTCounters c = State.CurrentTable->GetStats();
  // The page hashes with its own copies; a table handed over without them still lists.
  const HashFunction primary = State.CurrentPrimary ? State.CurrentPrimary : c.PrimaryHashFunc;
  char line[LineBufferSize];
  const unsigned home = primary(s->Key, c.TableSize);
  // The page's own secondary function decides the format here, while DumpLine goes by the table's.
  if (State.CurrentSecondary != nullptr) {
    std::snprintf(line, sizeof line, "[%3zu] %7s (%3u:%3u;%3d)", Slot, s->Key, home,
                  static_cast<unsigned>(
                      ProbeSequence::HashedStep(State.CurrentSecondary, s->Key, c.TableSize)),
                  static_cast<int>(s->Probes));
  } else {
    std::snprintf(line, sizeof line, "[%3zu] %7s (%3u;%3d)", Slot, s->Key, home,
                  static_cast<int>(s->Probes));
  }
  return line;
}

std::string DumpLine(const PageState &State, std::size_t Slot) {
  const auto *s = SlotAt(State, Slot);
  if (s == nullptr) return {};
  if (s->State != OAHTSlotState::Occupied) return PlaceholderLine(State, Slot, *s);

  const OAHTCounters c = State.CurrentTable->GetStats();
  char line[LineBufferSize];
  // Uses the table's function even when the page holds another, and leaves out the probe count
  // that SlotLine prints.
  const unsigned home = c.PrimaryHashFunc(s->Key, c.TableSize);
  if (c.SecondaryHashFunc != nullptr) {
    std::snprintf(
        line, sizeof line, "[%3zu] %7s (%3u:%3u)", Slot, s->Key, home,
        static_cast<unsigned>(ProbeSequence::HashedStep(c.SecondaryHashFunc, s->Key, c.TableSize)));
  } else {
    std::snprintf(line, sizeof line, "[%3zu] %7s (%3u)", Slot, s->Key, home);
  }
  return line;
}

std::string ListingLine(const PageState &State, std::size_t Line) {
  return State.ShowingDump ? DumpLine(State, Line) : SlotLine(State, Line);
}

std::optional<std::string> KeyOfLine(const PageState &State, std::size_t Line) {
  const auto *s = SlotAt(State, Line);
  if (s == nullptr || s->State != OAHTSlotState::Occupied) return std::nullopt;
  // The length is bounded by MAX_KEYLEN, so the read stops there even if no terminator comes
  // first.
  return std::string(s->Key, strnlen(s->Key, MAX_KEYLEN));
}

std::string KeyHashText(const PageState &State, std::string_view Key) {
  if (State.CurrentPrimary == nullptr || !State.CurrentTable) return {};
  const std::uint32_t size = State.CurrentTable->GetStats().TableSize;
  // A string_view need not end in a null character, which the hash functions' C string argument
  // needs; the copy supplies it.
  const std::string key(Key);
  char numbers[48];
  if (State.CurrentSecondary != nullptr) {
    const unsigned home = State.CurrentPrimary(key.c_str(), size);
    std::snprintf(numbers, sizeof numbers, "%3u,%3u", home,
                  static_cast<unsigned>(
                      ProbeSequence::HashedStep(State.CurrentSecondary, key.c_str(), size)));
    return "Key: " + key + ", Hashes: " + numbers;
  }
  std::snprintf(numbers, sizeof numbers, "%3u",
                static_cast<unsigned>(State.CurrentPrimary(key.c_str(), size)));
  return "Key: " + key + ", Hash: " + numbers;
}

StatisticsTexts StatisticsOf(const OAHTCounters &C) {
  // Stays as it is for an empty table, where the division would be 0 by 0. Otherwise 7 probes over
  // 4 keys give "1.750".
  char ave[64] = "0.00";
  if (C.Count != 0)
    std::snprintf(ave, sizeof ave, "%1.3f",
                  static_cast<double>(C.Probes) / static_cast<double>(C.Count));
  char load[64];
  std::snprintf(
      load, sizeof load, "%1.3f",
      C.TableSize != 0 ? static_cast<double>(C.Count) / static_cast<double>(C.TableSize) : 0.0);
  return {std::to_string(C.Probes), ave, std::to_string(C.Expansions), std::to_string(C.TableSize),
          std::to_string(C.Count),  load};
}

std::string ProbePathText(const std::vector<std::uint32_t> &Slots) {
  if (Slots.empty()) return {};
  return "Probe path: " + SlotChain(Slots);
}

std::string TwoDecimals(double Value) {
  // A double's decimal expansion is finite: print it whole, then round on its digits.
  char exact[512];
  std::snprintf(exact, sizeof exact, "%.80f", Value);
  const char *point = std::strchr(exact, '.');
  // Whole part and first two decimals as one integer, so that a carry in rounding needs no special
  // case: 0.999 gives 99, then 100, printed as "1.00".
  unsigned long long cents =
      std::strtoull(exact, nullptr, 10) * 100 +
      static_cast<unsigned long long>((point[1] - '0') * 10 + point[2] - '0');
  // The third decimal alone decides, as a half and anything above it both round up. 0.125 is exact
  // and gives "0.13"; 2.675 is stored slightly below that value, so its third decimal is 4 and it
  // gives "2.67".
  if (point[3] >= '5') ++cents;
  char text[48];
  std::snprintf(text, sizeof text, "%llu.%02llu", cents / 100, cents % 100);
  return text;
}

namespace {
constexpr const char *NoValue = "\u2013";  // en dash
}  // namespace

std::string UniformHitText(double Alpha, bool Linear) {
  const std::optional<double> probes = UniformHitProbes(Alpha, Linear);
  return probes ? TwoDecimals(*probes) : NoValue;
}

std::string UniformMissText(double Alpha, bool Linear) {
  const std::optional<double> probes = UniformMissProbes(Alpha, Linear);
  return probes ? TwoDecimals(*probes) : NoValue;
}

std::string IdealTip(std::optional<bool> Linear) {
  const std::string linear =
      "Linear probing: \u00bd(1 + 1/(1 \u2212 \u03b1)) and "
      "\u00bd(1 + 1/(1 \u2212 \u03b1)\u00b2) (Knuth)";
  const std::string twice =
      "Double hashing: (1/\u03b1) ln(1/(1 \u2212 \u03b1)) and 1/(1 \u2212 \u03b1) "
      "(uniform hashing)";
  std::string tip =
      "Ideal hit and miss: what a perfectly random hash function gives with this probing\n";
  // No value passes both tests and lists both formula pairs; true adds only the linear pair, false
  // only the double hashing pair.
  if (!Linear || *Linear) tip += linear + '\n';
  if (!Linear || !*Linear) tip += twice + '\n';
  return tip +
         "Above a load factor of 0.99 they show \u2013: the formulas hold as a table grows\n"
         "without bound, and are far from what a nearly full table of this size costs";
}

std::string SearchCostText(const ProbeTally &Tally) {
  // Also keeps the division below from a zero divisor. A sum of 7 over 4 occupied slots gives
  // "1.75".
  if (Tally.Occupied == 0) return NoValue;
  return TwoDecimals(static_cast<double>(Tally.ProbeSum) / static_cast<double>(Tally.Occupied));
}

ExpectationTexts ExpectationsOf(const OAHTCounters &C, const ProbeTally &Tally) {
  const double alpha =
      C.TableSize != 0 ? static_cast<double>(C.Count) / static_cast<double>(C.TableSize) : 0.0;
  const bool linear = C.SecondaryHashFunc == nullptr;
  // The search cost comes from the tally of the slots as they stand, unlike the average in
  // StatisticsOf, which divides the running probe counter.
  return {UniformHitText(alpha, linear), UniformMissText(alpha, linear), SearchCostText(Tally)};
}

StatisticsTexts InitialStatistics() { return {"0", "0.00", "0", "0", "0", "0.00"}; }

namespace {

// Prefix, Value's decimal digits zero-padded to Width, Suffix: as printf's
// "%.<Width>d" between them, without its cost a thousand times over.
std::string PaddedKey(std::string_view Prefix, int Value, std::size_t Width,
                      std::string_view Suffix) {
  std::string key(Prefix);
  key.append(Width, '0');
  // Writes digits from the right over the zeros: prefix "2", value 45 and width 3 turn "2000" into
  // "2045", and the suffix "01" makes "204501". The bound at the prefix drops digits that exceed
  // Width, and a value of 0 leaves the zeros.
  for (std::size_t at = key.size(); Value > 0 && at > Prefix.size(); Value /= 10)
    key[--at] = static_cast<char>('0' + Value % 10);
  key.append(Suffix);
  return key;
}

}  // namespace

// Each key has six characters, so numeric order is also byte order. The order matters because
// PalettePosition finds keys by binary search.
std::vector<std::string> PaletteKeys(bool Sequential) {
  std::vector<std::string> keys;
  if (Sequential) {
    keys.reserve(2000);
    for (int i = 0; i <= 1999; ++i) keys.push_back(PaddedKey("", i, 6, ""));
  } else {
    keys.reserve(99 + 999);
    for (int i = 1; i <= 99; ++i) keys.push_back(PaddedKey("1", i, 2, "001"));
    for (int i = 1; i <= 999; ++i) keys.push_back(PaddedKey("2", i, 3, "01"));
  }
  return keys;
}

LineInk InkOfLine(const PageState &State, std::size_t Line, bool Selected) noexcept {
  if (Selected) return LineInk::Selected;
  const auto *s = SlotAt(State, Line);
  if (s == nullptr || s->State != OAHTSlotState::Occupied) return LineInk::Black;
  // Only occupied slots get this far. A count other than 1, 2 or 3 is grey, which includes 0 as
  // well as 4 and up.
  switch (s->Probes) {
    case 1:
      return LineInk::Black;
    case 2:
      return LineInk::Blue;
    case 3:
      return LineInk::Red;
    default:
      return LineInk::Grey;
  }
}

std::string SlotMapTip(const PageState &State, std::uint32_t Cell) {
  const SlotMap &map = State.Map;
  if (Cell >= map.CellCount()) return {};
  const std::uint32_t first = map.FirstSlot(Cell);
  const std::uint32_t slots = map.SlotsIn(Cell);
  // Goes through ListingLine, so the tip matches the listing while a dump is shown too.
  if (slots == 1) return ListingLine(State, first);
  const MapCell &c = map.Cell(Cell);
  // The range is inclusive: first slot 1200 with 100 slots reads 1200-1299.
  return "Slots " + std::to_string(first) + "-" + std::to_string(first + slots - 1) + ": " +
         std::to_string(c.Occupied) + " occupied, " + std::to_string(c.Deleted) +
         " deleted, most probes " + std::to_string(c.MostProbes);
}

std::optional<std::size_t> SlotOfKey(const PageState &State, std::string_view Key) {
  if (!State.CurrentTable) return std::nullopt;
  // The table cuts the key too; copying more than it reads would be waste.
  const std::string key(Key.substr(0, MAX_KEYLEN - 1));
  const OAHTProbePath path = State.CurrentTable->ProbePath(key.c_str());
  // The last slot of the path holds the key only when the search ended on it; other endings mean
  // the key is absent. An exception from ProbePath is not caught here and reaches the caller.
  if (path.End != OAHTProbeEnd::Key) return std::nullopt;
  return path.Slots.back();
}

}  // namespace page
