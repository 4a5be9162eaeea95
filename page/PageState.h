#pragma once
// State of the interactive table page. The window owns one; the distribution
// test writes into it when it hands its table over.

#include "OAHashTable.h"

#include <memory>
#include <string>

using PageTable = OAHashTable<char *>;
using PageSlot = OAHTSlot<char *>;

struct PageState {
  std::unique_ptr<PageTable> CurrentTable;            // none until the first creation
  HashFunction CurrentPrimary = nullptr;              // the page's copies, used for display
  HashFunction CurrentSecondary = nullptr;            // none: linear probing
  std::string EmptySlotText = "****************";     // placeholder of an unoccupied slot
  std::string DeletedSlotText = "-----DELETED-----";  // placeholder of a deleted slot
  bool AddingKeys = false;                            // the selected palette keys are being added
  // The listing shows the distribution test's dump lines until the next refresh.
  bool ShowingDump = false;
};
