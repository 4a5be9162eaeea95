#pragma once
// Text to number conversions shared by ReflexiveHash and the window's number boxes.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

// A text that is not a number of the expected kind. Distinct from the table's
// own exception so that callers can tell a bad key from a table failure.
class ConversionError : public std::exception {
 public:
  explicit ConversionError(std::string message) : Message(std::move(message)) {}
  const char *what() const noexcept override { return Message.c_str(); }

 private:
  std::string Message;
};

// Leading blanks, an optional sign, then decimal digits or hexadecimal digits
// after "$", "x", "X", "0x" or "0X"; nothing may follow the digits.
// Throws ConversionError "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view Text);

// How a message names a whole number read from Text: the bare number when Text
// is its plain decimal form, else Text in quotes with the value it was read as,
// so "$FFFFFFFF" is never reported as a -1 nobody typed: "'$FFFFFFFF' (read as -1)".
[[nodiscard]] std::string TypedIntText(std::string_view Text, std::int32_t Value);

// A decimal number with a point as separator and an optional exponent; blanks
// around it are allowed. Infinities, NaN and out-of-range values are rejected.
// Throws ConversionError "'<text>' is not a valid floating point value".
double StrToFloat(std::string_view Text);
