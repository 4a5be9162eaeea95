/*
 * Compares the panel's settings with those stored for the current table and shows or clears a note
 * to match. ReadTableSettings takes a snapshot of the panel with its numbers still as typed text,
 * and SameSettings decides whether two snapshots mean the same. ShowSettingsState reads the panel
 * afresh on each call, so it has to be called again after a change.
 */
#include "page/StaleSettings.h"

#include "core/Conversions.h"

namespace page {

namespace {

std::string_view Trimmed(std::string_view Text) {
  const auto first = Text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return Text.substr(first, Text.find_last_not_of(" \t") - first + 1);
}

template <typename Parse>
bool SameNumber(const std::string &A, const std::string &B, Parse &&Read) {
  try {
    // If either text fails to parse, both are compared as text: " abc" equals "abc", while "0.75"
    // and "0.7x" differ.
    return Read(A) == Read(B);
  } catch (const ConversionError &) {
    return Trimmed(A) == Trimmed(B);
  }
}

}  // namespace

TableSettings ReadTableSettings(PageView &View) {
  // A formula the view does not give becomes an empty text, so it compares equal to an empty one.
  return {View.InitialTableSizeText(), View.MaxLoadFactorText(),     View.GrowthFactorText(),
          View.PrimaryHashPosition(),  View.SecondaryHashPosition(), View.PackSelected(),
          View.QuadraticTicked(),      View.RobinHoodTicked(),
          View.PrimaryFormula().value_or(std::string()),
          View.SecondaryFormula().value_or(std::string())};
}

bool SameSettings(const TableSettings &A, const TableSettings &B) {
  const auto integer = [](const std::string &Text) { return StrToInt(Text); };
  const auto real = [](const std::string &Text) { return StrToFloat(Text); };
  // The plain comparisons run first, so the numbers are parsed just when everything else matches.
  return A.Primary == B.Primary && A.Secondary == B.Secondary && A.Pack == B.Pack &&
         A.Quadratic == B.Quadratic && A.RobinHood == B.RobinHood &&
         A.PrimaryFormula == B.PrimaryFormula && A.SecondaryFormula == B.SecondaryFormula &&
         SameNumber(A.InitialSize, B.InitialSize, integer) &&
         SameNumber(A.MaxLoadFactor, B.MaxLoadFactor, real) &&
         SameNumber(A.GrowthFactor, B.GrowthFactor, real);
}

bool SettingsChanged(const PageState &State, PageView &View) {
  if (!State.CurrentTable || !State.AppliedSettings) return false;
  return !SameSettings(*State.AppliedSettings, ReadTableSettings(View));
}

void ShowSettingsState(const PageState &State, PageView &View) {
  View.ShowSettingsNote(SettingsChanged(State, View) ? std::string(SettingsChangedText)
                                                     : std::string());
}

}  // namespace page
