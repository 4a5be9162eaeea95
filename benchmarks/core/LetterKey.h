#pragma once
// The hash benchmarks' keys: Length letters from a fixed xorshift, the same
// in every program and run.

#include <cstddef>
#include <cstdint>
#include <string>

inline std::string LetterKey(std::size_t Length) {
  std::string key(Length, 'a');
  std::uint32_t x = 2463534242u;
  for (char &c : key) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>('a' + x % 26);
  }
  return key;
}
