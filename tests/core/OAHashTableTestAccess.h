#pragma once
// What tests may do to a table that its users may not: the table names this
// struct its friend.

#include "core/OAHashTable.h"

#include <cstdint>

struct OAHashTableTestAccess {
  // Starts the probe counter near a limit that honest use takes minutes to reach.
  template <typename T>
  static void PresetProbes(OAHashTable<T> &Table, std::uint64_t Value) noexcept {
    Table.Probes = Value;
  }
};
