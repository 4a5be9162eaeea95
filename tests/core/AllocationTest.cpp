// The table keeps its keys inside its one slot array, so once it is big enough
// no operation may allocate. This program replaces the global operator new to
// count calls; it is a program of its own so the replacement touches no other test.

#include "core/OAHashTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
// Initialized at compile time, so it is ready even for allocations made while other static objects
// are constructed.
std::atomic<std::size_t> Allocations{0};

// malloc may return null for a size of 0, which would look like exhausted memory, so one byte is
// requested instead.
void *CountedAllocate(std::size_t Size) {
  Allocations.fetch_add(1, std::memory_order_relaxed);
  if (void *p = std::malloc(Size == 0 ? 1 : Size)) return p;
  throw std::bad_alloc();
}
}  // namespace

void *operator new(std::size_t Size) { return CountedAllocate(Size); }
void *operator new[](std::size_t Size) { return CountedAllocate(Size); }
// Does not go through CountedAllocate: its bad_alloc would leave a noexcept function and end the
// program, where callers of this form expect null.
void *operator new(std::size_t Size, const std::nothrow_t &) noexcept {
  Allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(Size == 0 ? 1 : Size);
}
void *operator new[](std::size_t Size, const std::nothrow_t &) noexcept {
  Allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(Size == 0 ? 1 : Size);
}
// Memory from the replaced operator new comes from malloc, so each form of delete here has to hand
// it to free.
void operator delete(void *P) noexcept { std::free(P); }
void operator delete[](void *P) noexcept { std::free(P); }
void operator delete(void *P, std::size_t) noexcept { std::free(P); }
void operator delete[](void *P, std::size_t) noexcept { std::free(P); }

namespace {

TEST(OAHashTableAllocation, AMillionOperationsInAPreSizedTableAllocateNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the counting operator new would stand in for the sanitizer's own";
#endif
  constexpr std::uint32_t keyCount = 1000000;
  // Enough for the longest key, "key999999", which takes nine characters and the terminating null.
  constexpr std::size_t keyBytes = 12;
  std::vector<char> keys(keyCount * keyBytes);  // allocated before counting
  for (std::uint32_t i = 0; i < keyCount; ++i)
    std::snprintf(&keys[i * keyBytes], keyBytes, "key%u", i);
  // Hands out pointers into the prepared buffer, so no string is built while allocations are
  // counted.
  auto key = [&](std::uint32_t i) { return &keys[i * keyBytes]; };

  for (DeletionPolicy policy : {DeletionPolicy::Mark, DeletionPolicy::Pack}) {
    SCOPED_TRACE(policy == DeletionPolicy::Mark ? "Mark" : "Pack");
    const std::size_t beforeTable = Allocations.load();
    // A million keys in 2000003 slots is a load just under the limit of 0.5, so the table has no
    // reason to expand.
    OAHashTable<char *> t(
        OAHTSettings<char *>(2000003, FNVHash, nullptr, 0.5, 2.0, policy, nullptr));
    const std::size_t before = Allocations.load();
    ASSERT_LE(before - beforeTable, 1u) << "the slot array is the table's one allocation";
    for (std::uint32_t i = 0; i < keyCount; ++i) t.Insert(key(i), nullptr);
    std::uint32_t found = 0;
    // The keys were inserted with null as their data, so a null result is the expected one and
    // adds 1.
    for (std::uint32_t i = 0; i < keyCount; ++i) found += t.Find(key(i)) == nullptr;
    for (std::uint32_t i = 0; i < keyCount; i += 2) t.Remove(key(i));
    t.Clear();
    // Taken before the checks, so that whatever they allocate is not counted.
    const std::size_t during = Allocations.load() - before;

    EXPECT_EQ(during, 0u);
    EXPECT_EQ(found, keyCount);
    EXPECT_EQ(t.GetStats().Expansions, 0u);
  }
}

}  // namespace
