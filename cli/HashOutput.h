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

struct HashTableResults {
  std::uint32_t TableSize = 0;
  std::vector<std::size_t> Functions;  // catalogue entries
  std::vector<HashedKey> Keys;
};

// Each view in parts, for a run that writes each key's result as it comes:
// a key's text lines (each ended), CSV rows and JSON object (after the first,
// with its comma), and the JSON document's start and end.
[[nodiscard]] std::string HashTextKey(const std::vector<std::size_t> &Functions, const HashedKey &Key);
inline constexpr std::string_view HashCsvHeader = "key,function,slot\n";
[[nodiscard]] std::string HashCsvKey(const std::vector<std::size_t> &Functions, const HashedKey &Key);
[[nodiscard]] std::string HashJsonStart(std::uint32_t TableSize);
[[nodiscard]] std::string HashJsonKey(const std::vector<std::size_t> &Functions, const HashedKey &Key,
                                      bool First);
[[nodiscard]] std::string HashJsonEnd(bool AnyKeys);

// "Key: <key>", then "%18s: <slot>" per function, as the distribution lines
// align names.
[[nodiscard]] std::vector<std::string> HashTextLines(const HashTableResults &Results);
// "key,function,slot" rows after that header; fields quoted as RFC 4180 asks.
[[nodiscard]] std::string HashCsv(const HashTableResults &Results);
// {"table_size": N, "keys": [{"key": "...", "slots": {"<function>": slot, ...}}, ...]}.
// Keys are bytes: valid UTF-8 is written as it is; a key that is not valid
// UTF-8 has U+FFFD for each byte outside a valid sequence, and "key_hex", its
// bytes in hex, after "key", so that any key gives valid JSON and none is lost.
[[nodiscard]] std::string HashJson(const HashTableResults &Results);
