/*
 * Tests hash formulas from their text to a filled table. Formula::Parse reads the text and
 * Evaluate computes it for a key k and a table size m in checked 64-bit arithmetic; both report
 * faults as FormulaError. BindFormula gives a formula a role and returns a handle, whose
 * Function() can be used like a built-in hash function: a primary one is reduced modulo m, a
 * secondary one gives the step itself. The function works only while the handle is held, so the
 * handle must outlive the tables that use it.
 */
#include "core/Formula.h"
#include "core/FormulaHash.h"
#include "core/Conversions.h"
#include "core/OAHashTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Min64 = std::numeric_limits<std::int64_t>::min();

TEST(Formula, Values) {
  // The remainder is not negative, whatever the signs, and the quotient follows from it: -1 = 1 *
  // (-7) + 6, so at k = -1 k div -7 is 1 and k mod -7 is 6. The smallest integer mod -1 must give
  // 0, although the plain division would overflow. 3037000499 is the largest integer whose square
  // fits in 64 bits.
  const struct {
    const char *Text;
    std::int64_t K, M, Expected;
  } cases[] = {
      {"k mod m", 10, 11, 10},
      {"k mod m", 22, 11, 0},
      {"7 - (k mod 7)", 14, 11, 7},
      {"7 - (k mod 7)", 59, 11, 4},
      {"(3*k + 5) mod m", 4, 11, 6},
      // * and mod bind tighter than + and -, which go left to right.
      {"1 + 2 * 3", 0, 1, 7},
      {"10 - 3 - 2", 0, 1, 5},
      {"2 * 3 mod 4", 0, 1, 2},
      {"k + m mod 7", 1, 9, 3},
      {"-k * 2", 5, 1, -10},
      {"- -k", 5, 1, 5},
      // mod is the mathematical remainder, and div its quotient.
      {"k mod 7", -1, 1, 6},
      {"k mod 7", -14, 1, 0},
      {"k mod -7", -1, 1, 6},
      {"k mod -7", 13, 1, 6},
      {"k div 7", -1, 1, -1},
      {"k div -7", -1, 1, 1},
      {"k div 7", 13, 1, 1},
      {"k mod -1", Min64, 1, 0},
      {"k mod m", Min64, Min64, 0},
      {"k mod m", Min64 + 1, Min64, 1},
      {"K MOD M", 12, 11, 1},
      {"k \u2212 1", 5, 1, 4},
      {"3 \u00d7 k", 5, 1, 15},
      {"9223372036854775807", 0, 1, Max64},
      {"k*k - 1", 3037000499, 1, 3037000499LL * 3037000499LL - 1},
      {"((((k))))", 8, 1, 8},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " at k = " + std::to_string(c.K));
    EXPECT_EQ(Formula::Parse(c.Text).Evaluate(c.K, c.M), c.Expected);
  }
}

// Each case would wrap silently in plain 64-bit arithmetic or trap in hardware.
TEST(Formula, OverflowAndDivisionByZeroAreErrors) {
  // 3037000500 squared is 9223372037000250000, just above the maximum of 9223372036854775807.
  // Negating the smallest integer, or dividing it by -1, gives 2^63, which is one too many. The
  // divisor m - 11 becomes zero only for this m, so the fault can be found only on evaluation.
  const struct {
    const char *Text;
    std::int64_t K, M;
    const char *What;
  } cases[] = {
      {"k + 1", Max64, 1, "beyond 64-bit"},
      {"k - 1", Min64, 1, "beyond 64-bit"},
      {"k * k", 3037000500, 1, "beyond 64-bit"},
      {"-k", Min64, 1, "beyond 64-bit"},
      {"k div -1", Min64, 1, "beyond 64-bit"},
      {"k mod (m - 11)", 5, 11, "division by zero"},
      {"k div 0", 5, 11, "division by zero"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Text);
    // Parsed outside the try block: these texts are valid, and an error here must not pass for the
    // expected one.
    const Formula f = Formula::Parse(c.Text);
    try {
      static_cast<void>(f.Evaluate(c.K, c.M));
      ADD_FAILURE() << "no error";
    } catch (const FormulaError &e) {
      // The message has to name the cause, the formula in quotes and the key's value, so that a
      // user can tell which key failed.
      const std::string message = e.what();
      EXPECT_NE(message.find(c.What), std::string::npos) << message;
      EXPECT_NE(message.find(std::string("'") + c.Text + "'"), std::string::npos) << message;
      EXPECT_NE(message.find("k = " + std::to_string(c.K)), std::string::npos) << message;
    }
  }
}

// Positions count characters, so a typographic minus before the fault counts once.
TEST(Formula, ParseErrorsPointAtTheCharacter) {
  // Positions start at 1, and a fault at the end of the text is one past its last character: 6 for
  // "k mod" and 1 for the empty text. The surplus bracket after the typographic minus is character
  // 14, but byte 16 in UTF-8. "3k" shows that multiplication must be written out, and "modm" is
  // not split into mod and m.
  const struct {
    const char *Text;
    std::size_t Position;
    const char *What;
  } cases[] = {
      {"", 1, "a number, k, m or '(' expected"},
      {"k mod", 6, "a number, k, m or '(' expected"},
      {"(k + 1", 7, "')' expected"},
      {"k + x", 5, "'x' is none of k, m, div and mod"},
      {"3k", 2, "an operator expected after a number"},
      {"k m", 3, "an operator or the end of the formula expected"},
      {"k + )", 5, "before ')'"},
      {"7 \u2212 (k mod 7))", 14, "an operator or the end"},
      {"k % m", 3, "an operator or the end"},
      {"99999999999999999999 + k", 1, "beyond 64-bit"},
      {"k modm", 3, "an operator or the end"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Text);
    try {
      static_cast<void>(Formula::Parse(c.Text));
      ADD_FAILURE() << "parsed";
    } catch (const FormulaError &e) {
      EXPECT_EQ(e.Position(), c.Position);
      const std::string message = e.what();
      EXPECT_NE(message.find(c.What), std::string::npos) << message;
      EXPECT_NE(message.find("at character " + std::to_string(c.Position)), std::string::npos)
          << message;
    }
  }
}

// The four levels in the Values test are accepted; 100000 must end in an error that can be caught,
// not in a crash.
TEST(Formula, DeepNestingIsRefusedNotOverflowingTheStack) {
  const std::string deep = std::string(100000, '(') + "k" + std::string(100000, ')');
  EXPECT_THROW(static_cast<void>(Formula::Parse(deep)), FormulaError);
}

TEST(FormulaHash, PrimaryReducesModMAndReadsIntegerKeys) {
  const auto f = BindFormula("k - 20", FormulaRole::Primary);
  EXPECT_EQ(f->Function()("10", 11), 1u);  // -10 mod 11
  // $20 is hexadecimal, so the key is 32, and 32 - 20 = 12 is 1 modulo 11.
  EXPECT_EQ(f->Function()("$20", 11), 1u);
  // A key that is no integer fails in the conversion, so the error is a ConversionError and not a
  // FormulaError.
  EXPECT_THROW(static_cast<void>(f->Function()("pear", 11)), ConversionError);
  // The way back from a plain function to its formula, by which FunctionName can show the
  // formula's text.
  EXPECT_EQ(FormulaOf(f->Function()), f.get());
  EXPECT_EQ(FunctionName(f->Function()), "formula k - 20");
  EXPECT_EQ(FunctionName(ReflexiveHash), "Reflexive");
}

TEST(FormulaHash, SecondaryGivesTheStepItselfWithinOneToMLessOne) {
  const auto f = BindFormula("7 - (k mod 7)", FormulaRole::Secondary);
  EXPECT_EQ(ProbeSequence::HashedStep(f->Function(), "59", 11), 4u);
  EXPECT_EQ(ProbeSequence::HashedStep(f->Function(), "14", 11), 7u);
  // 22 mod 11 is 0. The result is refused and not reduced or adjusted, and the message gives the
  // role, the formula, the step and the key.
  const auto zero = BindFormula("k mod m", FormulaRole::Secondary);
  try {
    static_cast<void>(ProbeSequence::HashedStep(zero->Function(), "22", 11));
    ADD_FAILURE() << "a step of 0 was accepted";
  } catch (const FormulaError &e) {
    EXPECT_STREQ(e.what(),
                 "Secondary formula 'k mod m' gives the step 0 for key 22: a step must be from 1 "
                 "to 10 (m - 1).");
  }
  // Gives 11, just above the upper limit of 10. A step of m would lead back to the same slot, as a
  // step of 0 does.
  const auto big = BindFormula("m", FormulaRole::Secondary);
  EXPECT_THROW(static_cast<void>(ProbeSequence::HashedStep(big->Function(), "3", 11)),
               FormulaError);
}

TEST(FormulaHash, BindingsAreReleasedWithTheirHandle) {
  // Holding the handles keeps their bindings in use, which is what makes the loop run into the
  // limit before its hundredth round.
  std::vector<std::shared_ptr<const BoundFormula>> held;
  try {
    for (int i = 0; i < 100; ++i) held.push_back(BindFormula("k", FormulaRole::Primary));
    ADD_FAILURE() << "no limit";
  } catch (const FormulaError &e) {
    EXPECT_NE(std::string(e.what()).find("Too many formulas"), std::string::npos);
  }
  // Copied before the handles go. The copy does not keep the binding alive, but calling it
  // afterwards must give an error.
  const HashFunction first = held.front()->Function();
  held.clear();
  EXPECT_EQ(FormulaOf(first), nullptr);
  EXPECT_THROW(static_cast<void>(first("1", 11)), FormulaError);
  // Succeeds only if clearing the handles has made room again, since the limit had been reached.
  EXPECT_NO_THROW(static_cast<void>(BindFormula("k", FormulaRole::Primary)));
}

// The textbook exercise: h(k) = k mod 11, h2(k) = 7 - (k mod 7).
TEST(FormulaHash, TextbookDoubleHashing) {
  // Both handles are named variables declared before the table, so they are still held whenever it
  // calls their functions.
  const auto h = BindFormula("k mod m", FormulaRole::Primary);
  const auto h2 = BindFormula("7 - (k mod 7)", FormulaRole::Secondary);
  OAHashTable<int> table(
      OAHTSettings<int>(11, h->Function(), h2->Function(), 1.0, 2.0, DeletionPolicy::Mark, nullptr));
  // 88 takes the longest way: home 0 and step 7 - (88 mod 7) = 3 lead through 0, 3, 6 and 9 to
  // slot 1.
  for (const char *key : {"10", "22", "31", "4", "15", "28", "17", "88", "59"}) table.Insert(key, 0);
  const char *expected[] = {"22", "88", nullptr, "17", "4", "15", "28", nullptr, "59", "31", "10"};
  for (std::uint32_t i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    const auto &slot = table.GetTable()[i];
    if (expected[i] == nullptr) {
      EXPECT_NE(slot.State, OAHTSlotState::Occupied);
    } else {
      // An ASSERT, so that the key is compared only in a slot that holds one.
      ASSERT_EQ(slot.State, OAHTSlotState::Occupied);
      EXPECT_STREQ(slot.Key, expected[i]);
    }
  }
}

}  // namespace
