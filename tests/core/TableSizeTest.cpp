// The one reading of a typed table size, and the size derived from a key count.

#include "core/TableSize.h"
#include "tests/core/TableSizeCases.h"

#include "core/Conversions.h"
#include "core/OAHashTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

TEST(ParseTableSize, EveryCase) {
  for (const TableSizeCase &c : TableSizeCases) {
    SCOPED_TRACE(std::string("'") + c.Typed + "'");
    switch (c.Outcome) {
      case TableSizeCase::Accepted:
        EXPECT_EQ(ParseTableSize(c.Typed), c.Size);
        break;
      case TableSizeCase::NotANumber:
        try {
          static_cast<void>(ParseTableSize(c.Typed));
          ADD_FAILURE() << "accepted";
        } catch (const ConversionError &e) {
          EXPECT_EQ(std::string(e.what()), c.Message);
        }
        break;
      case TableSizeCase::OutOfRange:
        try {
          static_cast<void>(ParseTableSize(c.Typed));
          ADD_FAILURE() << "accepted";
        } catch (const OAHashTableException &e) {
          EXPECT_EQ(e.code(), OAHTErrorCode::InvalidSettings);
          EXPECT_EQ(std::string(e.what()), c.Message);
        }
        break;
    }
  }
  EXPECT_EQ(ParseTableSize("2147483647"), 2147483647u);
}

// The range is checked only when asked: a caller reads its other numbers in
// between, and their conversion errors come first.
TEST(TypedTableSize, ReadsAtOnceAndChecksWhenAsked) {
  EXPECT_THROW(TypedTableSize("x"), ConversionError);
  const TypedTableSize small("1");
  EXPECT_THROW(static_cast<void>(small.Checked()), OAHashTableException);
  EXPECT_EQ(TypedTableSize("$10").Checked(), 16u);
}

// A file of one or two keys still gets a table; a load factor too small for
// the key count gets none rather than a wrapped size.
TEST(TableSizeFor, RaisedToTheSmallestAndNonePastTheLargest) {
  const struct {
    double Wanted;
    std::optional<std::uint32_t> Size;
  } cases[] = {
      {0.0, 3u},
      {2.0, 3u},
      {3.0, 3u},
      {1000.0, 1000u},
      {2147483647.0, 2147483647u},
      {2147483648.0, std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {std::nan(""), std::nullopt},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Wanted);
    EXPECT_EQ(TableSizeFor(c.Wanted), c.Size);
  }
}

}  // namespace
