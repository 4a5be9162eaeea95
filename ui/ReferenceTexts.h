#pragma once
// The fixed texts of the four reference pages. Plain C++ so that tests can read
// them without a window; the window loads them into its pages at creation.

#include <cstddef>
#include <string>
#include <vector>

// Page "Hash function source code": the hash functions as readable code, for
// display only (the compiled functions live in the core). 352 lines.
std::vector<std::string> HashFunctionSourceLines();

// Page "Program information": one paragraph per line, UTF-8. 37 lines.
std::vector<std::string> ProgramInformationLines();

// Page "To do": 2 lines.
std::vector<std::string> ToDoLines();

// Page "Knuth's formulas": 4 header lines and one row per load factor from
// 5 to 95 per cent. The window appends an empty line and SlotSizeLine itself.
std::vector<std::string> KnuthFormulaLines();

// "sizeof(struct OAHTSlot) is <SlotSize>", the closing line of the Knuth page.
std::string SlotSizeLine(std::size_t SlotSize);
