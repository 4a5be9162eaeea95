#pragma once
// Integer formulas in the key k and the table size m, as textbooks write hash
// functions: "k mod m", "7 - (k mod 7)", "(3*k + 5) mod m".
//
// Grammar, loosest binding first:
//   sum     := product (('+' | '-') product)*
//   product := unary (('*' | 'div' | 'mod') unary)*
//   unary   := '-' unary | '+' unary | atom
//   atom    := integer | 'k' | 'm' | '(' sum ')'
// The typographic minus and times signs (U+2212, U+00D7) read as '-' and '*'.
// Names and keywords ignore case.
//
// Arithmetic is on 64-bit signed integers and every step is checked: a result
// that does not fit is an error, never a wrapped value. 'mod' is the
// mathematical remainder, 0 <= a mod b < |b| whatever the signs, and 'div' the
// quotient that goes with it (a = b * (a div b) + a mod b), so that
// "k mod m" of a negative key is still a slot.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

// A formula that does not parse, or whose value cannot be computed. Position
// is the 1-based character (not byte) the parse stopped at; 0 for an
// evaluation error.
class FormulaError : public std::exception {
 public:
  FormulaError(std::string message, std::size_t position)
      : Message(std::move(message)), Where(position) {}
  const char *what() const noexcept override { return Message.c_str(); }
  [[nodiscard]] std::size_t Position() const noexcept { return Where; }

 private:
  std::string Message;
  std::size_t Where;
};

class Formula {
 public:
  // Throws FormulaError "Formula '<text>': <what> at character N." for a text
  // that is not a whole formula.
  [[nodiscard]] static Formula Parse(std::string_view Text);

  // The value at k = K, m = M. Throws FormulaError naming the formula, k and m
  // on an overflow or a division by zero.
  [[nodiscard]] std::int64_t Evaluate(std::int64_t K, std::int64_t M) const;

  // The text as typed, and as quoted in messages.
  [[nodiscard]] const std::string &Text() const noexcept { return Source; }

 private:
  enum class Op : unsigned char { Push, K, M, Neg, Add, Sub, Mul, Div, Mod };
  struct Step {
    Op Code;
    std::int64_t Value;  // Push only
  };
  friend class FormulaParser;

  std::string Source;
  std::vector<Step> Program;  // postfix
};
