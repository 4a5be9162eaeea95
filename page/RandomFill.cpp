/*
 * Turns a typed load into a number, works out how many keys that load takes, adds random keys
 * until the table has it, and words the outcome. The estimate, the insertion loop and the sentence
 * all take load as Count / TableSize in double. The loop asks the table for fresh counters on each
 * pass, and its result goes on to FillText, which picks a sentence by how the fill ended.
 */
#include "page/RandomFill.h"

#include "core/Conversions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace page {

namespace {

std::string Fixed3(double Value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", Value);
  return text;
}

double LoadOf(const OAHTCounters &C) noexcept {
  return C.TableSize != 0 ? static_cast<double>(C.Count) / static_cast<double>(C.TableSize) : 0.0;
}

bool Reached(const OAHTCounters &C, double Load) noexcept { return LoadOf(C) >= Load; }

}  // namespace

double ReadFillLoad(std::string_view Text) {
  const std::string bad =
      "Invalid fill load '" + std::string(Text) + "': it must be a number above 0 and at most 1.";
  double load = 0;
  try {
    load = StrToFloat(Text);
  } catch (const ConversionError &) {
    throw ConversionError(bad);
  }
  // Negating the whole condition also rejects a NaN, for which both comparisons are false.
  if (!(load > 0.0 && load <= 1.0)) throw ConversionError(bad);
  return load;
}

std::uint32_t FillWanted(const OAHTCounters &C, double Load) noexcept {
  // For load 0.75 and 11 slots the product is 8.25, so 9 keys are needed; with 4 already there, 5
  // are left to add.
  const double wanted = std::ceil(Load * static_cast<double>(C.TableSize));
  // The load is checked as Count / TableSize, so a product that rounds below
  // the exact one may need one key more.
  auto target = static_cast<std::uint32_t>(std::min(wanted, static_cast<double>(C.TableSize)));
  while (target < C.TableSize &&
         static_cast<double>(target) / static_cast<double>(C.TableSize) < Load)
    ++target;
  // Both are unsigned, so a table already past the target must give 0 here rather than wrap round.
  return target > C.Count ? target - C.Count : 0;
}

FillOutcome FillTable(PageTable &Table, FillKeys &Keys, double Load, std::uint32_t Most,
                      const std::function<bool(std::uint32_t)> &KeepGoing,
                      const std::function<void(const std::string &)> &BeforeInsert) {
  FillOutcome outcome;
  while (!Reached(Table.GetStats(), Load)) {
    // Asked before Most, so a fill that meets both limits at once reports the growth.
    if (Table.WouldGrow()) {
      outcome.End = FillEnd::BeforeGrowth;
      return outcome;
    }
    // Added % 4096 is 0 at the start too, so KeepGoing is asked before the first key. A key drawn
    // twice leaves Added as it was, so the same number can be asked about again.
    if (outcome.Added == Most ||
        (KeepGoing && outcome.Added % 4096 == 0 && !KeepGoing(outcome.Added))) {
      outcome.End = FillEnd::Stopped;
      return outcome;
    }
    const std::string key = Keys.Next();
    // Duplicates drop out before BeforeInsert hears of them and before Insert is tried.
    if (Table.Contains(key.c_str())) continue;
    if (BeforeInsert) BeforeInsert(key);
    Table.Insert(key.c_str(), nullptr);
    ++outcome.Added;
  }
  return outcome;
}

std::string FillText(const OAHTCounters &C, double MaxLoad, std::string_view LoadText,
                     const FillOutcome &Outcome) {
  const std::string added = Outcome.Added == 1 ? "1 random key" : std::to_string(Outcome.Added) +
                                                                      " random keys";
  const std::string now = std::to_string(C.Count) + " of " + std::to_string(C.TableSize) +
                          " slots in use, load " + Fixed3(LoadOf(C));
  switch (Outcome.End) {
    case FillEnd::Reached:
      if (Outcome.Added == 0)
        return "No keys added: the load is already " + Fixed3(LoadOf(C)) + ", at or above " +
               std::string(LoadText) + ".";
      return "Filled to load " + std::string(LoadText) + ": added " + added + "; " + now + ".";
    case FillEnd::BeforeGrowth:
      return "Added " + added + " and stopped before load " + std::string(LoadText) + "; " + now +
             ": one more key would grow the table past its maximum load factor " +
             Fixed3(MaxLoad) + ".";
    case FillEnd::Stopped:
      break;
  }
  return "Fill stopped: added " + added + "; " + now + ".";
}

}  // namespace page
