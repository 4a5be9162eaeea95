#pragma once
// The first keys of a keys file that are distinct to the distribution test's
// table, for files that hold duplicates. The table keeps a key as a C string
// cut to 31 bytes, so keys that differ only after their 31st byte or after a
// NUL byte are one key to it, and the second of them would end the test with
// "The key already exists.".

#include "perf/KeyStore.h"
#include "core/OAHashTable.h"
#include "perf/PerfIO.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// A key as the table stores it: up to its first NUL, at most 31 bytes.
[[nodiscard]] inline std::string_view StoredKey(const char *Key) noexcept {
  return {Key, strnlen(Key, MAX_KEYLEN - 1)};
}

struct DistinctKeys {
  std::vector<const char *> Keys;  // the chosen keys' C strings in the store, in file order
  std::uint64_t Duplicates = 0;    // keys passed over as the same as an earlier one
  // Keys of the store looked at, of all it holds; Stopped when a stop ended
  // the walk before Max keys were found.
  RunExtent Scanned;
};

// Walks Keys from the first until Max distinct keys are found or the store
// ends, with the keys looked at as Progress. A stop ends the walk; the keys
// found so far are kept. The pointers are valid while the store is unchanged.
// Keys are compared up to their first NUL and at most Longest bytes: the
// table's stored form by default.
[[nodiscard]] DistinctKeys FindDistinctKeys(const KeyStore &Keys, std::size_t Max,
                                            const StopFlag &Stop, RunProgress &Progress,
                                            std::size_t Longest = MAX_KEYLEN - 1);
