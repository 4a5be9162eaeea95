#pragma once
// The tables a distribution run hands to the first page.

#include "core/HashFunctions.h"
#include "core/OAHashTable.h"

#include <memory>

// A table of the test: each slot's data points to the text of its key in the list walked.
using DistributionTable = OAHashTable<char *>;

// Table null: a function's test begins, and Secondary tells the page which
// placeholder its dump's empty slots get. Else the function's tested table,
// handed over as its test ends with "Dump table" ticked, with the functions
// it was built with.
struct TableHandover {
  std::unique_ptr<DistributionTable> Table;
  HashFunction Primary = nullptr;
  HashFunction Secondary = nullptr;
};
