#pragma once
// The key sets of the quality test: the keys of the loaded file, or keys made
// to catch weak functions out (numbers, a shared prefix, every two-byte key,
// keys a bit or two apart, random bytes). Every made key is free of NUL bytes,
// so a function reads all of it as a C string.

#include "perf/KeyStore.h"
#include "perf/PerfIO.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

enum class KeySet { File, Numbers, SharedPrefix, TwoBytes, Sparse, Random };

// Each set with the name the window lists it by and the command line's word for it.
struct KeySetInfo {
  KeySet Set;
  const char *Name;
  const char *Option;
};
inline constexpr std::array<KeySetInfo, 6> KeySets = {{{KeySet::File, "Keys file", "file"},
                                                       {KeySet::Numbers, "Numbers", "numbers"},
                                                       {KeySet::SharedPrefix, "Shared prefix",
                                                        "shared-prefix"},
                                                       {KeySet::TwoBytes, "Two bytes", "two-bytes"},
                                                       {KeySet::Sparse, "Sparse", "sparse"},
                                                       {KeySet::Random, "Random", "random"}}};

[[nodiscard]] const char *KeySetName(KeySet Set) noexcept;
// The set whose command-line word is Option; none for another word.
[[nodiscard]] std::optional<KeySet> KeySetOfOption(std::string_view Option) noexcept;

// Sets whose size does not depend on n: every two-byte key with bytes 1 to
// 255, and "aaaaaaaa" with no bit, each one bit and each pair of bits flipped.
inline constexpr std::uint32_t TwoBytesKeyCount = 255 * 255;
inline constexpr std::uint32_t SparseKeyCount = 1 + 64 + 64 * 63 / 2;
inline constexpr std::size_t RandomKeyLength = 16;

// Steele, Lea and Flood's SplitMix64: a fixed, well-spread sequence per seed,
// the same on every machine.
class SplitMix64 {
 public:
  explicit constexpr SplitMix64(std::uint64_t Seed) noexcept : State(Seed) {}
  constexpr std::uint64_t Next() noexcept {
    State += 0x9E3779B97F4A7C15u;
    std::uint64_t z = State;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t State;
};

// A set's keys as C strings, in order: made keys live in Made, a file's in the
// file's store (which must outlive this).
struct QualityKeys {
  KeyStore Made;
  std::vector<const char *> Keys;
  // Keys file: the duplicates passed over, and how far the file was looked
  // at (Stopped: a stop came before n distinct keys were found, or before a
  // made set was whole).
  std::uint64_t Duplicates = 0;
  RunExtent Scanned;

  [[nodiscard]] std::uint32_t Count() const noexcept {
    return static_cast<std::uint32_t>(Keys.size());
  }
};

// The made set Set (not File) of N keys; Two bytes and Sparse have their own
// size whatever N says. Throws std::bad_alloc when they do not fit. Millions
// of keys take a while: a stop (if given) ends the making with Scanned
// stopped, and the keys are then of no use.
[[nodiscard]] QualityKeys MakeKeySet(KeySet Set, std::uint32_t N,
                                     const StopFlag *Stop = nullptr);

// The first N distinct keys of File, as a function sees them: each up to its
// first NUL byte, whatever its length. A stop ends the search with the keys found.
[[nodiscard]] QualityKeys FileKeySet(const KeyStore &File, std::uint32_t N, const StopFlag &Stop,
                                     RunProgress &Progress);
