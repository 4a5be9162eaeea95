// The probe sequence on its own: the guards on home and step, the walk's end,
// and the 64-bit step near 2^32 slots (no table is allocated for it).

#include "core/HashFunctions.h"
#include "core/ProbeSequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t Max32 = 0xFFFFFFFFu;
constexpr std::uint32_t LargestPrime = 4294967291u;  // the largest below 2^32

// Usable where a constant is needed: the guards must not need run-time work.
static_assert(ProbeSequence(12, 0, 7).Home() == 5 && ProbeSequence(12, 0, 7).Step() == 1,
              "the guards fold home and step back at compile time");

// The slots a walk visits, home first, until Next() reports it is back home.
std::vector<std::uint32_t> Walk(ProbeSequence Sequence) {
  std::vector<std::uint32_t> slots;
  do {
    slots.push_back(Sequence.Slot());
  } while (Sequence.Next() && slots.size() <= Sequence.Size());
  return slots;
}

// A guard that let an out-of-range home or step through would index past the
// array; one that folded a step of 0 to 0 would never leave home.
TEST(ProbeSequence, GuardsFoldHomeAndStepIntoRange) {
  struct Case {
    const char *Name;
    std::uint32_t Home, Step, Size;
    std::vector<std::uint32_t> Slots;
  };
  const Case cases[] = {
      {"in range", 3, 2, 7, {3, 5, 0, 2, 4, 6, 1}},
      {"largest step walks backwards", 2, 6, 7, {2, 1, 0, 6, 5, 4, 3}},
      {"home above the size", 12, 1, 7, {5, 6, 0, 1, 2, 3, 4}},
      {"home 2^32 - 1", Max32, 3, 7, {3, 6, 2, 5, 1, 4, 0}},
      {"step 0 (secondary gave 2^32 - 1)", 4, 0, 5, {4, 0, 1, 2, 3}},
      {"step equal to the size", 0, 5, 5, {0, 1, 2, 3, 4}},
      {"step a multiple of the size", 0, 10, 5, {0, 1, 2, 3, 4}},
      {"step above the size", 0, 8, 5, {0, 3, 1, 4, 2}},
      {"one slot", 9, 9, 1, {0}},
      // Not prime: a step sharing a factor with the size reaches a third.
      {"size 9, step 3", 1, 3, 9, {1, 4, 7}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const ProbeSequence s(c.Home, c.Step, c.Size);
    EXPECT_EQ(s.Home(), c.Slots.front());
    EXPECT_EQ(s.Size(), c.Size);
    EXPECT_EQ(Walk(s), c.Slots);
  }
}

// The invariant the table relies on: on a prime size every step from 1 to
// size - 1 visits each slot exactly once before it comes back home.
TEST(ProbeSequence, EveryStepVisitsEverySlotOfAPrimeSize) {
  for (std::uint32_t size : {2u, 3u, 5u, 13u, 101u}) {
    for (std::uint32_t step = 1; step < size; ++step) {
      SCOPED_TRACE("size " + std::to_string(size) + ", step " + std::to_string(step));
      const std::vector<std::uint32_t> slots = Walk(ProbeSequence(size / 2, step, size));
      ASSERT_EQ(slots.size(), size);
      std::vector<bool> seen(size);
      for (std::uint32_t s : slots) seen[s] = true;
      EXPECT_EQ(static_cast<std::uint32_t>(std::count(seen.begin(), seen.end(), true)), size);
    }
  }
}

// A 32-bit sum wraps near 2^32 and lands on a slot below the size, but the
// wrong one; the sequence must form the next slot in 64 bits.
TEST(ProbeSequence, NextSlotIsFormedIn64BitsNearTwoTo32) {
  struct Case {
    const char *Name;
    std::uint32_t Home, Step;
    std::vector<std::uint32_t> Slots;  // the first three
  };
  const Case cases[] = {
      {"both at the top",
       LargestPrime - 1,
       LargestPrime - 1,
       {LargestPrime - 1, LargestPrime - 2, LargestPrime - 3}},
      {"step 1 wraps to slot 0", LargestPrime - 1, 1, {LargestPrime - 1, 0, 1}},
      {"sum just above 2^32", LargestPrime - 2, 10, {LargestPrime - 2, 8, 18}},
      {"step 2^32 - 1 folds to 4", LargestPrime - 3, Max32, {LargestPrime - 3, 1, 5}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    ProbeSequence s(c.Home, c.Step, LargestPrime);
    std::vector<std::uint32_t> slots{s.Slot()};
    while (slots.size() < 3 && s.Next()) slots.push_back(s.Slot());
    EXPECT_EQ(slots, c.Slots);
  }
}

// Quadratic probing: home + i^2 for i up to (size - 1) / 2, which on a prime size
// are (size + 1) / 2 distinct slots. A walk that went on would repeat slots; one
// that stopped early would call a half-empty table full.
TEST(ProbeSequence, QuadraticWalkIsHomePlusSquaresOverHalfThePrime) {
  for (std::uint32_t size : {2u, 3u, 5u, 7u, 13u, 101u, 1009u}) {
    for (std::uint32_t home : {0u, 1u, size - 1}) {
      SCOPED_TRACE("size " + std::to_string(size) + ", home " + std::to_string(home));
      const std::vector<std::uint32_t> slots = Walk(ProbeSequence::Quadratic(home, size));
      ASSERT_EQ(slots.size(), (size - 1) / 2 + 1);
      for (std::uint64_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i], (home + i * i) % size) << "i = " << i;
      std::vector<std::uint32_t> sorted = slots;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    }
  }
  EXPECT_EQ(Walk(ProbeSequence::Quadratic(3, 11)),
            (std::vector<std::uint32_t>{3, 4, 7, 1, 8, 6}));
  // Near 2^32 the squares and the sums are formed in 64 bits.
  ProbeSequence big = ProbeSequence::Quadratic(LargestPrime - 1, LargestPrime);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(big.Next());
  EXPECT_EQ(big.Slot(), 8u);
}

// Seek is where a key moved on from its slot resumes its own walk: it must land
// where stepping would, with the position that is the key's probe count.
TEST(ProbeSequence, SeekLandsWhereTheWalkWould) {
  const ProbeSequence sequences[] = {ProbeSequence(5, 1, 13), ProbeSequence(5, 4, 13),
                                     ProbeSequence::Quadratic(5, 13),
                                     ProbeSequence(LargestPrime - 2, LargestPrime - 1, LargestPrime),
                                     ProbeSequence::Quadratic(LargestPrime - 2, LargestPrime)};
  for (const ProbeSequence &start : sequences) {
    SCOPED_TRACE("step " + std::to_string(start.Step()) +
                 (start.IsQuadratic() ? ", quadratic" : ""));
    ProbeSequence walked = start;
    for (std::uint32_t position = 1; position <= 7; ++position) {
      ProbeSequence sought = start;
      sought.Seek(position);
      EXPECT_EQ(walked.Position(), position);
      EXPECT_EQ(sought.Slot(), walked.Slot()) << "position " << position;
      EXPECT_EQ(sought.Position(), position);
      ProbeSequence a = sought, b = walked;
      EXPECT_EQ(a.Next(), b.Next());
      EXPECT_EQ(a.Slot(), b.Slot());
      walked.Next();
    }
  }
}

std::uint32_t Above(const char *, std::uint32_t Size) { return Size + 3; }
std::uint32_t AllOnes(const char *, std::uint32_t) { return Max32; }
std::uint32_t SizeLessOne(const char *, std::uint32_t Size) { return Size - 1; }

// A key's sequence: home from the primary function of the size, step from the
// secondary function of the size minus one, plus one; linear probing steps by
// one. Each is folded by the same guards.
TEST(ProbeSequence, OfAKeyHashesWithTheTablesRules) {
  struct Case {
    const char *Name;
    HashFunction Primary, Secondary;
    std::uint32_t Home, Step, Shown;  // Shown: HashedStep, before the guard
  };
  const Case cases[] = {
      {"linear", SimpleHash, nullptr, 'a' % 11, 1, 0},
      {"double", SimpleHash, SimpleHash, 'a' % 11, 'a' % 10 + 1, 'a' % 10 + 1},
      {"secondary sees size - 1", ConstantHash, SizeLessOne, 1, 10, 10},
      {"secondary at 2^32 - 1 wraps to step 0", ConstantHash, AllOnes, 1, 1, 0},
      {"primary out of range", Above, nullptr, 3, 1, 0},
  };
  EXPECT_TRUE(ProbeSequence::Of("a", 11, SimpleHash, SimpleHash, true).IsQuadratic());
  EXPECT_EQ(ProbeSequence::Of("a", 11, SimpleHash, nullptr, true).Home(), 'a' % 11u);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const ProbeSequence s = ProbeSequence::Of("a", 11, c.Primary, c.Secondary);
    EXPECT_EQ(s.Home(), c.Home);
    EXPECT_EQ(s.Step(), c.Step);
    if (c.Secondary != nullptr) {
      EXPECT_EQ(ProbeSequence::HashedStep(c.Secondary, "a", 11), c.Shown);
    }
  }
}

[[noreturn]] std::uint32_t RejectAsPrimary(const char *, std::uint32_t) { throw 1; }
[[noreturn]] std::uint32_t RejectAsSecondary(const char *, std::uint32_t) { throw 2; }

// A key that both functions reject must report the primary's error, whatever
// order the compiler evaluates arguments in (g++ goes right to left).
TEST(ProbeSequence, OfCallsThePrimaryFunctionFirst) {
  int thrown = 0;
  try {
    (void)ProbeSequence::Of("a", 11, RejectAsPrimary, RejectAsSecondary);
  } catch (int e) {
    thrown = e;
  }
  EXPECT_EQ(thrown, 1);
}

}  // namespace
