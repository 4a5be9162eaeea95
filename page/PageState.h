#pragma once
// State of the interactive table page. The window owns one; a distribution
// run's table and placeholder are handed to it when the run ends.

#include "OAHashTable.h"
#include "Placeholders.h"

#include <memory>
#include <string>

using PageTable = OAHashTable<char *>;
using PageSlot = OAHTSlot<char *>;

struct PageState {
  std::unique_ptr<PageTable> CurrentTable;              // none until the first creation
  HashFunction CurrentPrimary = nullptr;                // the page's copies, used for display
  HashFunction CurrentSecondary = nullptr;              // none: linear probing
  std::string EmptySlotText{page::StartEmptyText};      // placeholder of an unoccupied slot
  std::string DeletedSlotText{page::StartDeletedText};  // placeholder of a deleted slot
  bool AddingKeys = false;                              // the selected palette keys are being added
  // The listing shows the distribution test's dump lines until the next refresh.
  bool ShowingDump = false;
};
