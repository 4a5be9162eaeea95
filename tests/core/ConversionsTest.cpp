#include "core/Conversions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The hash reduces the value, so the signed result itself is checked here: a
// hexadecimal text is 32 bits taken as signed, and a minus sign negates them.
TEST(StrToInt, SignedValues) {
  const struct {
    const char *Text;
    std::int32_t Expected;
  } cases[] = {
      {"$FFFFFFFF", -1},       {"-$FFFFFFFF", 1},
      {"$80000000", INT_MIN},  {"-$80000000", INT_MIN},  // negating INT_MIN wraps back to itself
      {"$7FFFFFFF", INT_MAX},  {"-2147483648", INT_MIN},
      {"2147483647", INT_MAX}, {" -17", -17},
      {"+0x10", 16},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(StrToInt(c.Text), c.Expected);
  }
}

TEST(StrToInt, UsesOnlyTheGivenView) {
  // A view into a longer buffer must not read past its end.
  const std::string_view view = std::string_view("12345").substr(0, 2);
  EXPECT_EQ(StrToInt(view), 12);
}

TEST(StrToFloat, AcceptedTexts) {
  const struct {
    const char *Text;
    double Expected;
  } cases[] = {
      {"0.5", 0.5}, {"1", 1.0},  {" 2.5 ", 2.5}, {"-1e3", -1000.0}, {"1E-2", 0.01},
      {".5", 0.5},  {"5.", 5.0}, {"+3", 3.0},    {"0", 0.0},        {"1.5e+2", 150.0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_DOUBLE_EQ(StrToFloat(c.Text), c.Expected);
  }
}

TEST(StrToFloat, RejectedTextsNameTheText) {
  const char *const rejected[] = {"abc",   "",   "1,5", "nan", "inf",   "-inf",
                                  "1e999", "1e", ".",   "-",   "0x1p3", "1.5.2",
                                  "1 5",   "e5", " ",   "+-1", "1e+",   "infinity"};
  for (const char *text : rejected) {
    SCOPED_TRACE(text);
    try {
      StrToFloat(text);
      ADD_FAILURE() << "accepted";
    } catch (const ConversionError &e) {
      EXPECT_EQ(std::string(e.what()),
                "'" + std::string(text) + "' is not a valid floating point value");
    }
  }
}

}  // namespace
