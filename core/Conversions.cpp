#include "core/Conversions.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace {

[[noreturn]] void BadInteger(std::string_view Text) {
  throw ConversionError("'" + std::string(Text) + "' is not a valid integer value");
}

[[noreturn]] void BadFloat(std::string_view Text) {
  throw ConversionError("'" + std::string(Text) + "' is not a valid floating point value");
}

int HexDigit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

}  // namespace

std::int32_t StrToInt(std::string_view Text) {
  std::size_t i = 0;
  const std::size_t n = Text.size();
  while (i < n && Text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (Text[i] == '-' || Text[i] == '+')) negative = Text[i++] == '-';

  bool hex = false;
  if (i < n && (Text[i] == '$' || Text[i] == 'x' || Text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && Text[i] == '0' && (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= n) BadInteger(Text);  // sign or prefix without digits, or nothing at all

  if (hex) {
    std::uint32_t value = 0;
    int significant = 0;
    for (; i < n; ++i) {
      const int d = HexDigit(Text[i]);
      if (d < 0) BadInteger(Text);
      if (value != 0 || d != 0) ++significant;
      if (significant > 8) BadInteger(Text);
      value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    // The 32 bits are a signed value; a minus sign negates it (wrapping).
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
  }

  std::int64_t value = 0;
  for (; i < n; ++i) {
    if (!IsDigit(Text[i])) BadInteger(Text);
    value = value * 10 + (Text[i] - '0');
    if (value > 2147483648LL) BadInteger(Text);  // also keeps the sum from overflowing
  }
  if (negative) value = -value;
  if (value > 2147483647LL) BadInteger(Text);
  return static_cast<std::int32_t>(value);
}

std::string TypedIntText(std::string_view Text, std::int32_t Value) {
  std::string number = std::to_string(Value);
  if (Text == number) return number;
  // Appended piece by piece: g++ 12 misreads "'" + std::string as an overlapping copy.
  std::string shown;
  shown.reserve(Text.size() + number.size() + 12);
  shown.append(1, '\'').append(Text).append("' (read as ").append(number).append(1, ')');
  return shown;
}

double StrToFloat(std::string_view Text) {
  std::size_t b = 0, e = Text.size();
  while (b < e && Text[b] == ' ') ++b;
  while (e > b && Text[e - 1] == ' ') --e;
  const std::string_view body = Text.substr(b, e - b);

  // Validate the shape ourselves: strtod would also take "inf", "nan",
  // hexadecimal floats and the locale's decimal separator.
  std::size_t i = 0;
  const std::size_t n = body.size();
  if (i < n && (body[i] == '+' || body[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && IsDigit(body[i])) ++i, ++digits;
  if (i < n && body[i] == '.') {
    ++i;
    while (i < n && IsDigit(body[i])) ++i, ++digits;
  }
  if (digits == 0) BadFloat(Text);
  if (i < n && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < n && (body[i] == '+' || body[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < n && IsDigit(body[i])) ++i, ++expDigits;
    if (expDigits == 0) BadFloat(Text);
  }
  if (i != n) BadFloat(Text);

  // from_chars ignores the locale, which the window's toolkit sets from the
  // environment; a point stays the separator everywhere.
  const char *first = body.data();
  if (*first == '+') ++first;
  double value = 0;
#if defined(__EMSCRIPTEN__)
  // Its library has no from_chars for doubles; the browser's locale is
  // always "C", so strtod reads the same numbers.
  const std::string copy(first, body.data() + n);
  char *end = nullptr;
  errno = 0;
  value = std::strtod(copy.c_str(), &end);
  if (errno == ERANGE || end != copy.c_str() + copy.size() || !std::isfinite(value))
    BadFloat(Text);
#else
  const auto [end, ec] = std::from_chars(first, body.data() + n, value);
  if (ec != std::errc() || end != body.data() + n || !std::isfinite(value)) BadFloat(Text);
#endif
  return value;
}
