/*
 * Checks that a block of mapped memory has exactly one owner at a time, through construction,
 * moves, resizing, release and adoption. Most tests note the block's address, act on the owner,
 * then ask the kernel through msync whether that range is still mapped, so a leak or an early
 * unmapping shows without touching the memory. Refused requests must leave an existing block's
 * address, size and contents as they were.
 */
#include "core/MappedBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Whether the pages of [P, P + Bytes) are mapped: msync refuses unmapped ones.
bool Mapped(const void *P, std::size_t Bytes) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // msync fails on an address that is not page-aligned, which would read as unmapped, so P is
  // rounded down: with 4096-byte pages, 0x5010 becomes 0x5000.
  const auto start = reinterpret_cast<std::uintptr_t>(P) / page * page;
  return msync(reinterpret_cast<void *>(start), Bytes, MS_ASYNC) == 0;
}

bool AllZero(const void *P, std::size_t Bytes) {
  const auto *b = static_cast<const unsigned char *>(P);
  for (std::size_t i = 0; i < Bytes; ++i)
    if (b[i] != 0) return false;
  return true;
}

// More than any address space holds: the kernel always refuses it.
constexpr std::size_t Impossible = SIZE_MAX / 2;

TEST(MappedBlockTest, FreshBlockReadsZeroAndIsUnmappedWithItsOwner) {
  void *at = nullptr;
  {
    MappedBlock block(10000);
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(block.size(), 10000u);
    EXPECT_TRUE(AllZero(block.data(), block.size()));
    std::memset(block.data(), 0x5a, block.size());
    // Kept because the owner is gone after the scope; from there on the address is only passed to
    // msync, never read through.
    at = block.data();
    EXPECT_TRUE(Mapped(at, 10000));
  }
  EXPECT_FALSE(Mapped(at, 10000));
}

TEST(MappedBlockTest, MovingHandsOverTheOneMapping) {
  MappedBlock a(4096);
  void *const at = a.data();
  MappedBlock b(std::move(a));
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(a.size(), 0u);
  EXPECT_EQ(b.data(), at);

  MappedBlock c(8192);
  void *const replaced = c.data();
  c = std::move(b);
  EXPECT_EQ(c.data(), at);
  EXPECT_EQ(c.size(), 4096u);
  // Assigning over c must unmap the 8192 bytes it held, or they would leak with no owner left.
  EXPECT_FALSE(Mapped(replaced, 8192));
  EXPECT_TRUE(Mapped(at, 4096));
}

TEST(MappedBlockTest, HugePageAlignedStartsOnAHugePageAndSpansWholeOnes) {
  const MappedBlock block =
      MappedBlock::TryMap(MappedBlock::HugePage + 1, MappedBlock::Placement::HugePageAligned);
  ASSERT_FALSE(block.empty());
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % MappedBlock::HugePage, 0u);
  // One byte over a huge page rounds up to two, and size() reports the rounded length.
  EXPECT_EQ(block.size(), 2 * MappedBlock::HugePage);
  EXPECT_TRUE(Mapped(block.data(), block.size()));
  EXPECT_TRUE(AllZero(block.data(), block.size()));
}

TEST(MappedBlockTest, ResizeKeepsTheContentsAndNewPagesReadZero) {
  MappedBlock block;
  ASSERT_TRUE(block.TryResize(4096));  // an empty block is mapped afresh
  std::memset(block.data(), 7, 4096);
  ASSERT_TRUE(block.TryResize(3 * MappedBlock::HugePage));
  EXPECT_EQ(block.size(), 3 * MappedBlock::HugePage);
  // Fetched after the resize, since growing may move the mapping.
  const auto *bytes = static_cast<const unsigned char *>(block.data());
  EXPECT_EQ(bytes[0], 7);
  EXPECT_EQ(bytes[4095], 7);
  EXPECT_TRUE(AllZero(bytes + 4096, block.size() - 4096));
  ASSERT_TRUE(block.TryResize(4096));
  EXPECT_EQ(static_cast<const unsigned char *>(block.data())[4095], 7);
}

TEST(MappedBlockTest, RefusedRequestsChangeNothing) {
  EXPECT_THROW(MappedBlock{Impossible}, std::bad_alloc);
  EXPECT_THROW(MappedBlock{0}, std::bad_alloc);
  EXPECT_TRUE(MappedBlock::TryMap(Impossible).empty());
  EXPECT_TRUE(MappedBlock::TryMap(Impossible, MappedBlock::Placement::HugePageAligned).empty());
  // Rounding SIZE_MAX up to whole huge pages would wrap around to a tiny size, so this catches a
  // missing overflow check.
  EXPECT_TRUE(MappedBlock::TryMap(SIZE_MAX, MappedBlock::Placement::HugePageAligned).empty());

  MappedBlock block(4096);
  static_cast<char *>(block.data())[0] = 'k';
  void *const at = block.data();
  EXPECT_FALSE(block.TryResize(Impossible));
  EXPECT_FALSE(block.TryResize(0));
  EXPECT_EQ(block.data(), at);
  EXPECT_EQ(block.size(), 4096u);
  EXPECT_EQ(static_cast<const char *>(block.data())[0], 'k');
}

TEST(MappedBlockTest, ReleasedMappingStaysUntilAdoptedBack) {
  MappedBlock block(4096);
  void *const at = block.Release();
  EXPECT_TRUE(block.empty());
  EXPECT_TRUE(Mapped(at, 4096));
  // The bare pointer carries no length, so the caller hands back the size it had.
  MappedBlock adopted = MappedBlock::Adopt(at, 4096);
  EXPECT_EQ(adopted.data(), at);
  adopted.Reset();
  EXPECT_TRUE(adopted.empty());
  EXPECT_FALSE(Mapped(at, 4096));
  EXPECT_TRUE(MappedBlock::Adopt(nullptr, 4096).empty());
}

}  // namespace
