/*
 * Turns typed text or a computed number into a table size; a typed size below MinTableSize throws,
 * while a computed one is raised to it.
 */
#include "core/TableSize.h"

#include "core/Conversions.h"
#include "core/OAHashTable.h"

#include <cstdint>
#include <limits>

TypedTableSize::TypedTableSize(std::string_view Typed) : Text(Typed), Value(StrToInt(Typed)) {}

std::uint32_t TypedTableSize::Checked() const {
  if (Value < MinTableSize)
    throw OAHashTableException(OAHTErrorCode::InvalidSettings,
                               InvalidTableSizeMessage(TypedIntText(Text, Value)));
  return static_cast<std::uint32_t>(Value);
}

std::uint32_t ParseTableSize(std::string_view Text) { return TypedTableSize(Text).Checked(); }

std::optional<std::uint32_t> TableSizeFor(double Wanted) noexcept {
  constexpr auto largest = std::numeric_limits<std::int32_t>::max();
  // Negated so that NaN, which fails every ordered comparison, also gives nullopt, as 2147483648
  // does.
  if (!(Wanted <= static_cast<double>(largest))) return std::nullopt;
  if (!(Wanted >= static_cast<double>(MinTableSize))) return static_cast<std::uint32_t>(MinTableSize);
  // The cast drops the fraction: 2147483646.5 gives 2147483646.
  return static_cast<std::uint32_t>(Wanted);
}
