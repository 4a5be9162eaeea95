// The page's part of a homework: "Keep keys on Create" (the same keys under
// other settings in one click), "Add list" (a list of keys at once) and the
// formulas named in the step-through's sentences.

#include "tests/page/FakePageView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fake window with the controls of these two features.
class KeepView : public FakePageView {
 public:
  bool KeepKeys = false;
  std::string KeyList;
  std::optional<std::string> PrimaryFormulaText, SecondaryFormulaText;  // "Formula..." chosen

  bool KeepKeysTicked() override { return KeepKeys; }
  std::string KeyListText() override { return KeyList; }
  std::optional<std::string> PrimaryFormula() override { return PrimaryFormulaText; }
  std::optional<std::string> SecondaryFormula() override { return SecondaryFormulaText; }
};

using KeepFixture = BasicPageFixture<KeepView>;

struct Settings {
  const char *Name;
  int Primary;    // list position: 1 "Reflexive", 2 "Simple"
  int Secondary;  // catalogue entry: 0 none, 13 "FNV"
  bool Pack, Quadratic, RobinHood;
  const char *SecondaryFormula;  // null: none
};

const Settings AllSettings[] = {
    {"linear, Mark", 1, 0, false, false, false, nullptr},
    {"linear, Pack", 1, 0, true, false, false, nullptr},
    {"double hashing", 1, 13, false, false, false, nullptr},
    {"double hashing, Pack chosen", 2, 13, true, false, false, nullptr},
    {"quadratic", 1, 0, false, true, false, nullptr},
    {"Robin Hood", 2, 0, true, false, true, nullptr},
    {"formula step", 1, 0, false, false, false, "7 - (k mod 7)"},
};

void Apply(KeepView &View, const Settings &S) {
  View.SizeText = "11";
  View.MaxLoadText = "0.9";
  View.Primary = S.Primary;
  View.Secondary = S.Secondary;
  View.Pack = S.Pack;
  View.Quadratic = S.Quadratic;
  View.RobinHood = S.RobinHood;
  View.SecondaryFormulaText.reset();
  if (S.SecondaryFormula != nullptr) View.SecondaryFormulaText = S.SecondaryFormula;
}

// A key deleted on the way must not come back, and the order is that of the
// adds, not of the slots: Robin Hood and growth move keys about.
const std::vector<std::string> Added = {"10", "22", "31", "4", "15", "28", "17", "88", "59"};
const std::vector<std::string> Kept = {"10", "22", "31", "15", "28", "17", "88", "59"};

TEST(KeepKeys, EveryPairOfSettingsGetsTheKeysInTheOrderTheyWereAdded) {
  for (const Settings &from : AllSettings)
    for (const Settings &to : AllSettings) {
      SCOPED_TRACE(std::string(from.Name) + " to " + to.Name);
      KeepFixture p;
      Apply(p.View, from);
      p.Create();
      for (const std::string &key : Added) p.AddKey(key);
      p.View.Key = "4";
      page::DeleteKey(p.State, p.View);
      ASSERT_TRUE(p.View.Errors.empty()) << p.View.Errors.front();

      Apply(p.View, to);
      p.View.KeepKeys = true;
      p.Create();
      ASSERT_TRUE(p.View.Errors.empty()) << p.View.Errors.front();
      EXPECT_EQ(page::KeysInAddedOrder(p.State), Kept);
      EXPECT_NE(p.View.Operation.find(". 8 keys carried over."), std::string::npos)
          << p.View.Operation;
      // A table double hashing or probing by squares marks, whatever was chosen.
      if (to.Secondary != 0 || to.Quadratic || to.SecondaryFormula != nullptr) {
        EXPECT_EQ(p.State.CurrentTable->GetSettings().Policy, DeletionPolicy::Mark);
      }

      // Just as the keys typed in that order into a fresh table.
      KeepFixture fresh;
      Apply(fresh.View, to);
      fresh.Create();
      for (const std::string &key : Kept) fresh.AddKey(key);
      EXPECT_EQ(p.Lines(), fresh.Lines());
      for (const std::string &key : Kept) EXPECT_FALSE(p.InPalette(key)) << key;
    }
}

TEST(KeepKeys, UntickedOrWithoutATableNothingIsCarried) {
  KeepFixture p;
  p.View.KeepKeys = true;
  p.Create();  // no table before: nothing to keep
  EXPECT_EQ(p.Stats().Count, 0u);
  p.AddKey("kiwi");
  p.View.KeepKeys = false;
  p.Create();
  EXPECT_EQ(p.Stats().Count, 0u);
  EXPECT_EQ(p.View.Operation.find("carried over"), std::string::npos);
}

TEST(KeepKeys, AKeyTheNewTableRefusesLeavesTheOldTableAsItWas) {
  KeepFixture p;
  p.Create();  // "Simple"
  p.AddKey("kiwi");
  const PageTable *old = p.State.CurrentTable.get();
  const std::vector<std::string> lines = p.Lines();
  p.View.Primary = 1;  // "Reflexive" reads integers only
  p.View.KeepKeys = true;
  try {
    p.Create();
    ADD_FAILURE() << "created";
  } catch (const OAHashTableException &e) {
    EXPECT_EQ(std::string(e.what()).rfind("Keep keys on Create: the new table refuses 'kiwi': ", 0),
              0u)
        << e.what();
  }
  EXPECT_EQ(p.State.CurrentTable.get(), old);
  EXPECT_EQ(p.Lines(), lines);
}

TEST(AddKeyList, AddsInOrderAndStopsAtTheFirstFailureNamingIt) {
  KeepFixture p;
  p.View.Primary = 1;
  p.View.SizeText = "11";
  p.View.MaxLoadText = "0.9";
  p.Create();
  p.View.KeyList = " 10 22\t31\n4 ";
  page::AddKeyList(p.State, p.View);
  EXPECT_TRUE(p.View.Errors.empty());
  EXPECT_EQ(p.View.Operation, "Added 4 of 4 keys from the list.");
  EXPECT_EQ(page::KeysInAddedOrder(p.State), (std::vector<std::string>{"10", "22", "31", "4"}));
  EXPECT_EQ(p.State.LastProbePath, (std::vector<std::uint32_t>{4}));

  p.View.KeyList = "7 22 9";
  page::AddKeyList(p.State, p.View);
  ASSERT_EQ(p.View.Errors.size(), 1u);
  EXPECT_EQ(p.View.Errors[0],
            "Error|Exception thrown by OAHashTable. The error message is:\n\nKey '22': The key "
            "already exists.\n");
  EXPECT_EQ(p.View.Operation, "Added 1 of 3 keys from the list. Key '22' failed.");
  EXPECT_TRUE(p.InTable("7"));
  EXPECT_FALSE(p.InTable("9"));

  p.View.KeyList = "  ";
  page::AddKeyList(p.State, p.View);
  EXPECT_EQ(p.View.Operation, "The key list is empty: type keys separated by spaces.");
}

TEST(AddKeyList, AKeyTheFunctionCannotReadIsNamedWithTheReason) {
  KeepFixture p;
  p.View.Primary = 1;  // "Reflexive"
  p.Create();
  p.View.KeyList = "5 pear 6";
  page::AddKeyList(p.State, p.View);
  ASSERT_EQ(p.View.Errors.size(), 1u);
  EXPECT_NE(p.View.Errors[0].find("Key 'pear': 'pear' is not a valid integer value"),
            std::string::npos)
      << p.View.Errors[0];
  EXPECT_EQ(p.Stats().Count, 1u);
}

// The step-through names the formulas: where the home comes from, and the step.
TEST(FormulaSteps, TheSentencesNameTheFormulas) {
  KeepFixture p;
  p.View.SizeText = "11";
  p.View.MaxLoadText = "0.9";
  p.View.PrimaryFormulaText = "k mod m";
  p.View.SecondaryFormulaText = "7 - (k mod 7)";
  p.Create();
  p.AddKey("15");
  p.View.StepThrough = true;
  p.AddKey("59");
  ASSERT_EQ(p.State.Steps.Steps.size(), 2u);
  EXPECT_EQ(p.State.Steps.Steps[0].Sentence,
            "Probe 1: slot 4 (home: k mod m) holds '15', not '59'; next slot 4 + 4 = 8 (step: 7 - "
            "(k mod 7)).");
  EXPECT_EQ(p.State.Steps.Steps[1].Sentence,
            "Probe 2: slot 8 is empty, so '59' is not in the table: it goes into slot 8.");
}

}  // namespace
