#pragma once
// The random keys of "Fill": 3 to 8 lowercase letters from a generator that is
// seeded afresh whenever the page gets a new table, so two fills of equal
// tables add the same keys in the same order.

#include <cstdint>
#include <random>
#include <string>

namespace page {

class FillKeys {
 public:
  static constexpr std::uint64_t Seed = 0x5107'3a11'2026'0022ULL;

  void Reseed() noexcept { Engine.seed(Seed); }
  // The next key. Plain modulo on 64-bit draws: the bias over 6 or 26 values
  // is far below anything a fill could show, and unlike the standard
  // distributions it gives the same keys with every standard library.
  [[nodiscard]] std::string Next() {
    std::string key(3 + static_cast<std::size_t>(Engine() % 6), 'a');
    for (char &c : key) c = static_cast<char>('a' + Engine() % 26);
    return key;
  }

 private:
  std::mt19937_64 Engine{Seed};
};

}  // namespace page
