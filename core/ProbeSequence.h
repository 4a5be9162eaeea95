#pragma once
// The order in which the table examines slots for a key. The table's own search
// and every read-only view of a search walk this one sequence, so a view can
// never disagree with the counts the table keeps.
//
// The sequence is home, home + step, home + 2 step, ... modulo the size. It is
// back home after size / gcd(step, size) moves and never repeats a slot before
// that, so it visits every slot exactly once when step and size are coprime:
// always for linear probing (step 1), and under double hashing because the
// table's sizes are primes and the guard keeps 1 <= step < size. On a size that
// is not prime, a step sharing a factor with it reaches only part of the table.

#include "core/HashFunctions.h"

#include <cstdint>

class ProbeSequence {
 public:
  // Home and step as the hash functions gave them, folded back into range: the
  // catalogue's functions stay in range, this only guards the array. A step
  // that is a multiple of the size (0 included) would never leave home and
  // becomes 1. Size must be at least 1.
  constexpr ProbeSequence(std::uint32_t Home, std::uint32_t Step, std::uint32_t Size) noexcept
      : HomeSlot(Home < Size ? Home : Home % Size),
        StepLength(Step < Size && Step != 0 ? Step : (Step % Size == 0 ? 1 : Step % Size)),
        SlotCount(Size),
        Current(HomeSlot) {}

  // A key's sequence in a table of Size slots: home primary(key, size), step
  // secondary(key, size - 1) + 1, or 1 without a secondary function (linear
  // probing). Throws what a hash function throws; the primary function is
  // called first, so a key both reject fails with the primary's error.
  [[nodiscard]] static ProbeSequence Of(const char *Key, std::uint32_t Size, HashFunction Primary,
                                        HashFunction Secondary) {
    const std::uint32_t home = Primary(Key, Size);
    return ProbeSequence(home, Secondary != nullptr ? HashedStep(Secondary, Key, Size) : 1, Size);
  }

  // The double-hashing step before the guard; this is the value the page shows.
  // Wraps to 0 if the function returns 2^32 - 1.
  [[nodiscard]] static std::uint32_t HashedStep(HashFunction Secondary, const char *Key,
                                                std::uint32_t Size) {
    return Secondary(Key, Size - 1) + 1;
  }

  [[nodiscard]] constexpr std::uint32_t Home() const noexcept { return HomeSlot; }
  [[nodiscard]] constexpr std::uint32_t Step() const noexcept { return StepLength; }
  [[nodiscard]] constexpr std::uint32_t Size() const noexcept { return SlotCount; }
  // The slot the walk is at; Home() until the first Next().
  [[nodiscard]] constexpr std::uint32_t Slot() const noexcept { return Current; }

  // The slot that follows Slot on the sequence (Slot below the size). A 64-bit
  // sum: near 2^32 slots, Slot + step would wrap.
  [[nodiscard]] constexpr std::uint32_t After(std::uint32_t Slot) const noexcept {
    const std::uint64_t next = static_cast<std::uint64_t>(Slot) + StepLength;
    return static_cast<std::uint32_t>(next >= SlotCount ? next - SlotCount : next);
  }

  // Moves to the next slot. False when that is home again: the walk is over.
  constexpr bool Next() noexcept {
    Current = After(Current);
    return Current != HomeSlot;
  }

 private:
  std::uint32_t HomeSlot;
  std::uint32_t StepLength;
  std::uint32_t SlotCount;
  std::uint32_t Current;
};
