#pragma once
// The order in which the table examines slots for a key. The table's own search
// and every read-only view of a search walk this one sequence, so a view can
// never disagree with the counts the table keeps.
//
// Linear probing and double hashing: home, home + step, home + 2 step, ...
// modulo the size. It is back home after size / gcd(step, size) moves and never
// repeats a slot before that, so it visits every slot exactly once when step
// and size are coprime: always for linear probing (step 1), and under double
// hashing because the table's sizes are primes and the guard keeps
// 1 <= step < size. On a size that is not prime, a step sharing a factor with
// it reaches only part of the table.
//
// Quadratic probing: home + i^2 modulo the size for i = 0, 1, ..., (size - 1) / 2.
// On a prime size no two of these coincide (i^2 = j^2 mod p needs p to divide
// (i - j)(i + j), and both lie between 1 and p - 1), and the squares beyond
// (size - 1) / 2 only repeat them, so the walk ends there, having reached
// (size + 1) / 2 slots: about half the table. That is why a table that keeps
// its load at 0.5 or less always finds a free slot on it.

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

  // The quadratic sequence from Home (folded into range as above).
  [[nodiscard]] static constexpr ProbeSequence Quadratic(std::uint32_t Home,
                                                         std::uint32_t Size) noexcept {
    ProbeSequence s(Home, 1, Size);
    s.LastIndex = (Size - 1) / 2;
    s.Squares = true;
    return s;
  }

  // A key's sequence in a table of Size slots: home primary(key, size); then
  // squares when Quadratic, else step secondary(key, size - 1) + 1, or 1 without
  // a secondary function (linear probing). Throws what a hash function throws;
  // the primary function is called first, so a key both reject fails with the
  // primary's error. The secondary function is not called for quadratic probing.
  [[nodiscard]] static ProbeSequence Of(const char *Key, std::uint32_t Size, HashFunction Primary,
                                        HashFunction Secondary, bool Quadratic = false) {
    return From(Primary(Key, Size), Key, Size, Secondary, Quadratic);
  }
  // The same with the home already known (Primary(Key, Size)).
  [[nodiscard]] static ProbeSequence From(std::uint32_t Home, const char *Key, std::uint32_t Size,
                                          HashFunction Secondary, bool Quadratic = false) {
    if (Quadratic) return ProbeSequence::Quadratic(Home, Size);
    return ProbeSequence(Home, Secondary != nullptr ? HashedStep(Secondary, Key, Size) : 1, Size);
  }

  // The double-hashing step before the guard; this is the value the page shows.
  // Wraps to 0 if the function returns 2^32 - 1.
  [[nodiscard]] static std::uint32_t HashedStep(HashFunction Secondary, const char *Key,
                                                std::uint32_t Size) {
    return Secondary(Key, Size - 1) + 1;
  }

  [[nodiscard]] constexpr std::uint32_t Home() const noexcept { return HomeSlot; }
  // 1 under quadratic probing, whose distances grow along the walk.
  [[nodiscard]] constexpr std::uint32_t Step() const noexcept { return StepLength; }
  [[nodiscard]] constexpr std::uint32_t Size() const noexcept { return SlotCount; }
  [[nodiscard]] constexpr bool IsQuadratic() const noexcept { return Squares; }
  // The slot the walk is at; Home() until the first Next().
  [[nodiscard]] constexpr std::uint32_t Slot() const noexcept { return Current; }
  // The 1-based place of Slot() on the sequence: the probe count of a key
  // stored there.
  [[nodiscard]] constexpr std::uint32_t Position() const noexcept { return Index + 1; }

  // The slot that follows Slot on a stepped sequence (Slot below the size). A
  // 64-bit sum: near 2^32 slots, Slot + step would wrap.
  [[nodiscard]] constexpr std::uint32_t After(std::uint32_t Slot) const noexcept {
    const std::uint64_t next = static_cast<std::uint64_t>(Slot) + StepLength;
    return static_cast<std::uint32_t>(next >= SlotCount ? next - SlotCount : next);
  }

  // Moves to the next slot. False when the walk is over: back home on a stepped
  // sequence, past i = (size - 1) / 2 on a quadratic one.
  constexpr bool Next() noexcept {
    if (Squares) {
      if (Index == LastIndex) return false;
      ++Index;
      // i^2 - (i - 1)^2 = 2i - 1, which stays below the size.
      const std::uint64_t next = static_cast<std::uint64_t>(Current) + (2 * Index - 1);
      Current = static_cast<std::uint32_t>(next >= SlotCount ? next - SlotCount : next);
      return true;
    }
    ++Index;
    Current = After(Current);
    return Current != HomeSlot;
  }

  // Jumps to the 1-based Position (at least 1, and not past the walk's end):
  // where a key moved on from its slot goes on with its own sequence.
  constexpr void Seek(std::uint32_t Position) noexcept {
    const std::uint64_t i = Position - 1;
    const std::uint64_t offset = Squares ? (i * i) % SlotCount : (i * StepLength) % SlotCount;
    const std::uint64_t slot = HomeSlot + offset;
    Current = static_cast<std::uint32_t>(slot >= SlotCount ? slot - SlotCount : slot);
    Index = Position - 1;
  }

 private:
  std::uint32_t HomeSlot;
  std::uint32_t StepLength;
  std::uint32_t SlotCount;
  std::uint32_t Current;
  std::uint32_t Index = 0;      // of Current, from 0 at home
  std::uint32_t LastIndex = 0;  // quadratic probing only
  bool Squares = false;
};
