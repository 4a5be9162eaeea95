#pragma once
// Typed initial table sizes and what becomes of them: one table walked by the
// parser's own test, by the page's creation and by the command line's --size,
// so the three cannot drift apart.

#include <cstdint>

struct TableSizeCase {
  enum Verdict { Accepted, NotANumber, OutOfRange };
  const char *Typed;
  Verdict Outcome;
  std::uint32_t Size;   // Accepted: the size read
  const char *Message;  // otherwise: what the user is told
};

inline constexpr TableSizeCase TableSizeCases[] = {
    {"3", TableSizeCase::Accepted, 3, ""},
    {"12", TableSizeCase::Accepted, 12, ""},
    {"+7", TableSizeCase::Accepted, 7, ""},
    {" 5", TableSizeCase::Accepted, 5, ""},
    {"$B", TableSizeCase::Accepted, 11, ""},
    {"0x65", TableSizeCase::Accepted, 101, ""},
    {"abc", TableSizeCase::NotANumber, 0, "'abc' is not a valid integer value"},
    {"", TableSizeCase::NotANumber, 0, "'' is not a valid integer value"},
    {"5 ", TableSizeCase::NotANumber, 0, "'5 ' is not a valid integer value"},
    {"2147483648", TableSizeCase::NotANumber, 0, "'2147483648' is not a valid integer value"},
    // A plain number is named as it is; any other text as typed, beside the
    // value it was read as: "$FFFFFFFF" was once refused as a -1 nobody typed.
    {"2", TableSizeCase::OutOfRange, 0,
     "Invalid initial table size 2: it must be from 3 to 2147483647."},
    {"-2147483648", TableSizeCase::OutOfRange, 0,
     "Invalid initial table size -2147483648: it must be from 3 to 2147483647."},
    {"$FFFFFFFF", TableSizeCase::OutOfRange, 0,
     "Invalid initial table size '$FFFFFFFF' (read as -1): it must be from 3 to 2147483647."},
    {"-0x1", TableSizeCase::OutOfRange, 0,
     "Invalid initial table size '-0x1' (read as -1): it must be from 3 to 2147483647."},
    {"$80000000", TableSizeCase::OutOfRange, 0,
     "Invalid initial table size '$80000000' (read as -2147483648): it must be from 3 to "
     "2147483647."},
    {"+2", TableSizeCase::OutOfRange, 0,
     "Invalid initial table size '+2' (read as 2): it must be from 3 to 2147483647."},
    {" 2", TableSizeCase::OutOfRange, 0,
     "Invalid initial table size ' 2' (read as 2): it must be from 3 to 2147483647."},
};
