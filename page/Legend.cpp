/*
 * Explains the slot listing and the table's formulas in words. SlotLegend reads one slot,
 * recomputes the key's home and step with the functions in use, and adds the path a search walks
 * now, shortened by SlotChain. CheckFormula runs a typed formula on one example key and turns a
 * FormulaError into the message to show. Nothing here changes the page's state.
 */
#include "page/Legend.h"

#include "core/ProbeSequence.h"

#include <cstring>

namespace page {

namespace {

std::string Probes(std::int64_t Count) {
  return std::to_string(Count) + (Count == 1 ? " probe" : " probes");
}

}  // namespace

std::string SlotChain(const std::vector<std::uint32_t> &Slots) {
  constexpr std::size_t Shown = 12;
  std::string text;
  for (std::size_t i = 0; i < Slots.size() && i < Shown; ++i) {
    if (i > 0) text += " \u2192 ";
    text += std::to_string(Slots[i]);
  }
  if (Slots.size() > Shown) text += " \u2192 \u2026 (" + std::to_string(Slots.size()) + " slots)";
  return text;
}

std::string SlotLegend(const PageState &State, std::size_t Line) {
  if (!State.CurrentTable) return {};
  const PageTable &table = *State.CurrentTable;
  const OAHTCounters c = table.GetStats();
  // Tested before the slot array is indexed; the table may have fewer slots than the caller's line
  // number suggests.
  if (Line >= c.TableSize) return {};
  const PageSlot &s = table.GetTable()[Line];
  if (s.State == OAHTSlotState::Deleted)
    return "Deleted slot: searches pass over it, inserts may reuse it";
  if (s.State != OAHTSlotState::Occupied) return "Empty slot: a search that reaches it ends here";

  const std::string key(s.Key, strnlen(s.Key, MAX_KEYLEN));
  // The same functions the line itself is drawn with.
  const HashFunction primary = State.CurrentPrimary ? State.CurrentPrimary : c.PrimaryHashFunc;
  // Both functions come from the same source, chosen by CurrentPrimary alone. With a primary set,
  // a null secondary means that there is no double hashing; falling back to the counters'
  // secondary here would mix two settings and show a wrong step.
  const HashFunction secondary =
      State.CurrentPrimary ? State.CurrentSecondary : c.SecondaryHashFunc;
  const std::uint32_t home = primary(key.c_str(), c.TableSize);
  // Without a secondary function the distance is 1, as in linear probing. HashedStep gets the same
  // table size as the home slot, since both depend on it.
  const std::uint32_t step =
      secondary != nullptr ? ProbeSequence::HashedStep(secondary, key.c_str(), c.TableSize) : 1;
  // Quadratic probing has no one step: its distances are 1, 3, 5, ...
  const std::string stepText = table.GetSettings().QuadraticProbing
                                   ? std::string("quadratic probing")
                                   : "step " + std::to_string(step);
  std::string text =
      key + ": home slot " + std::to_string(home) + ", " + stepText + ", " + Probes(s.Probes);
  // The path is worked out afresh, whereas the probe count above is the one stored in the slot, so
  // the two can differ after the table has changed.
  const OAHTProbePath path = table.ProbePath(key.c_str());
  if (!path.Slots.empty()) text += "; path " + SlotChain(path.Slots);
  return text;
}

std::string FormulaLegend(const PageState &State) {
  std::string text;
  if (State.PrimaryFormula)
    text += "Home: " + State.PrimaryFormula->Source().Text() + " (formula, reduced mod m)";
  if (State.SecondaryFormula) {
    // The break goes only between two lines, so a table with a secondary formula alone does not
    // start with an empty one.
    if (!text.empty()) text += '\n';
    text += "Step: " + State.SecondaryFormula->Source().Text() +
            " (formula: the step itself, no + 1; from 1 to m - 1)";
  }
  return text;
}

FormulaCheck CheckFormula(std::string_view Text, FormulaRole Role, std::int32_t K,
                          std::uint32_t M) {
  try {
    const Formula formula = Formula::Parse(Text);
    // Formulas are evaluated on a key's text, so the number goes in as its decimal digits, 31 as
    // "31".
    const std::string key = std::to_string(K);
    const std::string at = "k = " + key + ", m = " + std::to_string(M) + ": ";
    if (Role == FormulaRole::Primary)
      return {true, at + "home slot " + std::to_string(FormulaHome(formula, key.c_str(), M))};
    return {true, at + "step " + std::to_string(FormulaStep(formula, key.c_str(), M))};
  } catch (const FormulaError &e) {
    // Covers whatever in the block throws a FormulaError, parsing included; other exceptions pass
    // on to the caller.
    return {false, e.what()};
  }
}

std::string ListingLegend() {
  return "One line per slot, numbered from 0:\n"
         "[slot] key (home;probes)  with linear probing\n"
         "[slot] key (home:step;probes)  with double hashing\n"
         "[slot] key (home)  or  [slot] key (home:step)  after a distribution test,\n"
         "    until the table next changes\n"
         "home: the slot the primary function gives the key; step: the distance\n"
         "    between its probes (the secondary function's value plus 1);\n"
         "probes: the slots examined by the last search that ended there\n"
         "*****: an empty slot;  -----DELETED-----: a deleted slot\n"
         "Colors (tool bar): black 1 probe, blue 2, red 3, grey 4 or more\n"
         "A framed line lies on the last operation's probe path.\n"
         "A click puts a line's key into the key field; Delete or a double click\n"
         "    deletes the keys of the selected lines.\n"
         "Point at a line to have it explained.";
}

}  // namespace page
