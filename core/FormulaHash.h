#pragma once
// Formulas as hash functions. The table and every view of it call plain
// HashFunction pointers, so a formula is bound to one of a few fixed functions
// that read it from their own slot; the binding lasts as long as its handle.
//
// Both read the key as an integer, as ReflexiveHash does (throwing its
// ConversionError). A primary formula's value is reduced mod m into a slot. A
// secondary formula gives the step itself: the table asks a secondary
// function for secondary(key, m - 1) + 1, so the bound function answers the
// formula's value less one. That value must lie from 1 to m - 1; any other is
// refused with a FormulaError naming the formula, the key and the value.

#include "core/Formula.h"
#include "core/HashFunctions.h"

#include <memory>
#include <string>

enum class FormulaRole : unsigned char { Primary, Secondary };

// A key's home slot in a table of Size slots under a primary formula, and its
// step under a secondary one, without a binding.
[[nodiscard]] std::uint32_t FormulaHome(const Formula &F, const char *Key, std::uint32_t Size);
[[nodiscard]] std::uint32_t FormulaStep(const Formula &F, const char *Key, std::uint32_t Size);

class BoundFormula {
 public:
  // Throws FormulaError when every function of the role is bound already.
  BoundFormula(Formula F, FormulaRole R);
  ~BoundFormula();
  BoundFormula(const BoundFormula &) = delete;
  BoundFormula &operator=(const BoundFormula &) = delete;

  [[nodiscard]] HashFunction Function() const noexcept { return Bound; }
  [[nodiscard]] const Formula &Source() const noexcept { return Rule; }
  [[nodiscard]] FormulaRole Role() const noexcept { return Kind; }

  // The slot of a key in a table of Size slots (Primary), or its step (Secondary).
  [[nodiscard]] std::uint32_t Home(const char *Key, std::uint32_t Size) const {
    return FormulaHome(Rule, Key, Size);
  }
  [[nodiscard]] std::uint32_t Step(const char *Key, std::uint32_t Size) const {
    return FormulaStep(Rule, Key, Size);
  }

 private:
  Formula Rule;
  FormulaRole Kind;
  std::size_t Index = 0;
  HashFunction Bound = nullptr;
};

// Parses Text and binds it; throws FormulaError for a formula that does not parse.
[[nodiscard]] std::shared_ptr<const BoundFormula> BindFormula(std::string_view Text,
                                                              FormulaRole Role);

// The binding a function stands for; null for a catalogue function.
[[nodiscard]] const BoundFormula *FormulaOf(HashFunction Function) noexcept;

// How sentences name a function: "formula 7 - (k mod 7)" for a bound formula,
// else its catalogue name ("?" for neither).
[[nodiscard]] std::string FunctionName(HashFunction Function);

// The one-line formula or description of each catalogue entry, for the lists'
// tooltips: "k mod m, for integer keys" for "Reflexive".
[[nodiscard]] const char *EntryFormula(std::size_t Entry) noexcept;
