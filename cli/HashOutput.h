#pragma once
// What `slotwise-cli hash` prints: each key's home slot under each chosen
// function, as text, CSV or JSON. The window has no pane or export for it,
// so these are its only views.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct HashedKey {
  std::string Key;                   // as given, every byte
  std::vector<std::uint32_t> Slots;  // one per function, in the functions' order
};

// Each view written a key at a time, so that a run writes each key's result
// as it comes (a stream of keys need not end).

// "Key: <key>", then "%18s: <slot>" per function, as the distribution lines
// align names; each line ended.
[[nodiscard]] std::string HashTextKey(const std::vector<std::size_t> &Functions,
                                      const HashedKey &Key);

// "key,function,slot" rows after that header; fields quoted as RFC 4180 asks.
inline constexpr std::string_view HashCsvHeader = "key,function,slot\n";
[[nodiscard]] std::string HashCsvKey(const std::vector<std::size_t> &Functions,
                                     const HashedKey &Key);

// {"table_size": N, "keys": [{"key": "...", "slots": {"<function>": slot, ...}}, ...]}:
// the start, each key's object (after the first, with its comma), the end.
// Keys are bytes: valid UTF-8 is written as it is; a key that is not valid
// UTF-8 has U+FFFD for each byte outside a valid sequence, and "key_hex", its
// bytes in hex, after "key", so that any key gives valid JSON and none is lost.
[[nodiscard]] std::string HashJsonStart(std::uint32_t TableSize);
[[nodiscard]] std::string HashJsonKey(const std::vector<std::size_t> &Functions,
                                      const HashedKey &Key, bool First);
[[nodiscard]] std::string HashJsonEnd(bool AnyKeys);
