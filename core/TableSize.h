#pragma once
// The initial size of a table: read from what a person typed (the page's size
// box, the command line's --size) or derived from a key count (the
// distribution test), against the range a table accepts. One place, so the
// three callers refuse the same sizes with the same words.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A typed size, read but not yet checked: a caller that reads other numbers
// too can report their conversion errors before this one's range.
class TypedTableSize {
 public:
  // Reads Text as StrToInt does: ConversionError for a text that is not a
  // whole number.
  explicit TypedTableSize(std::string_view Text);

  // The size; an OAHashTableException (InvalidSettings) for one a table
  // refuses: "Invalid initial table size <n>: it must be from 3 to
  // 2147483647.", naming the text when it is not the number's plain form, so
  // "$FFFFFFFF" is never reported as a -1 nobody typed.
  [[nodiscard]] std::uint32_t Checked() const;

 private:
  std::string Text;
  std::int32_t Value;
};

// Both steps at once.
[[nodiscard]] std::uint32_t ParseTableSize(std::string_view Text);

// The initial size for Wanted slots (a whole number), raised to the smallest
// size a table accepts; none past the largest (2147483647) or for NaN.
[[nodiscard]] std::optional<std::uint32_t> TableSizeFor(double Wanted) noexcept;
