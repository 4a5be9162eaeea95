#include "core/MappedBlock.h"

#include "core/HashFunctions.h"
#include "core/OAHashTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Whether the pages of [P, P + Bytes) are mapped: msync refuses unmapped ones.
bool Mapped(const void *P, std::size_t Bytes) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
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
  EXPECT_FALSE(Mapped(replaced, 8192));
  EXPECT_TRUE(Mapped(at, 4096));
}

TEST(MappedBlockTest, HugePageAlignedStartsOnAHugePageAndSpansWholeOnes) {
  const MappedBlock block =
      MappedBlock::TryMap(MappedBlock::HugePage + 1, MappedBlock::Placement::HugePageAligned);
  ASSERT_FALSE(block.empty());
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % MappedBlock::HugePage, 0u);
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
  MappedBlock adopted = MappedBlock::Adopt(at, 4096);
  EXPECT_EQ(adopted.data(), at);
  adopted.Reset();
  EXPECT_TRUE(adopted.empty());
  EXPECT_FALSE(Mapped(at, 4096));
  EXPECT_TRUE(MappedBlock::Adopt(nullptr, 4096).empty());
}

// --- The keep of blocks given back ---------------------------------------

using Clock = BlockKeep::Clock;
constexpr std::size_t Huge = MappedBlock::HugePage;

MappedBlock Written(MappedBlock Block) {
  std::memset(Block.data(), 0x5a, Block.size());
  return Block;
}

// A block handed out with what its last owner wrote would be a table full of
// stale slots; one of another length would be cut short or overrun.
TEST(BlockKeepTest, TakesTheNewestBlockOfTheLengthBackZeroed) {
  BlockKeep keep(16 * Huge, std::chrono::seconds(30));
  const Clock::time_point now = Clock::now();
  MappedBlock older = Written(keep.Take(2 * Huge, now));
  MappedBlock newer = Written(keep.Take(2 * Huge, now));
  MappedBlock other = Written(keep.Take(3 * Huge, now));
  const void *const olderAt = older.data();
  const void *const newerAt = newer.data();
  const void *const otherAt = other.data();
  keep.Give(std::move(older), now);
  keep.Give(std::move(other), now);
  keep.Give(std::move(newer), now);
  EXPECT_EQ(keep.Bytes(), 7 * Huge);

  const MappedBlock a = keep.Take(2 * Huge - 100, now);  // rounded up to whole huge pages
  EXPECT_EQ(a.data(), newerAt);
  const MappedBlock b = keep.Take(2 * Huge, now);
  EXPECT_EQ(b.data(), olderAt);
  const MappedBlock c = keep.Take(2 * Huge, now);  // none kept: mapped afresh
  EXPECT_NE(c.data(), olderAt);
  EXPECT_NE(c.data(), newerAt);
  EXPECT_EQ(keep.Bytes(), 3 * Huge);
  for (const MappedBlock *block : {&a, &b, &c}) {
    EXPECT_EQ(block->size(), 2 * Huge);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block->data()) % Huge, 0u);
    EXPECT_TRUE(AllZero(block->data(), block->size()));
  }
  EXPECT_EQ(keep.Take(3 * Huge, now).data(), otherAt);
  EXPECT_EQ(keep.Bytes(), 0u);
  EXPECT_TRUE(keep.Take(0, now).empty());
}

// Memory the program no longer uses must not be held without bound: by bytes,
// by blocks and by time, the oldest going first.
TEST(BlockKeepTest, UnmapsWhatPassesItsBounds) {
  const Clock::time_point t0 = Clock::now();
  const auto later = [t0](int Seconds) { return t0 + std::chrono::seconds(Seconds); };
  struct Case {
    const char *Name;
    std::size_t MostBytes;
    std::vector<std::size_t> Given;  // huge pages, one block each, a second apart
    int SeenAt;                      // seconds
    std::vector<bool> StillMapped;
  };
  const std::vector<Case> cases = {
      {"within the bounds", 16 * Huge, {2, 2, 3}, 3, {true, true, true}},
      {"past the bytes, the oldest goes", 4 * Huge, {2, 1, 2}, 3, {false, true, true}},
      {"a block above the bytes is never kept", 4 * Huge, {5, 1}, 2, {false, true}},
      {"keeping nothing", 0, {1, 1}, 2, {false, false}},
      {"past the age", 16 * Huge, {1, 1, 1}, 31, {false, true, true}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    BlockKeep keep(c.MostBytes, std::chrono::seconds(30));
    // All taken first, so that none is a kept one taken again.
    std::vector<MappedBlock> blocks;
    for (const std::size_t pages : c.Given) blocks.push_back(keep.Take(pages * Huge, t0));
    std::vector<std::pair<void *, std::size_t>> given;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      given.emplace_back(blocks[i].data(), blocks[i].size());
      keep.Give(std::move(blocks[i]), later(static_cast<int>(i)));
    }
    EXPECT_TRUE(keep.Take(0, later(c.SeenAt)).empty());  // looks at the ages, maps nothing
    std::size_t kept = 0;
    for (std::size_t i = 0; i < given.size(); ++i) {
      EXPECT_EQ(Mapped(given[i].first, given[i].second), c.StillMapped[i]) << "block " << i;
      if (c.StillMapped[i]) kept += given[i].second;
    }
    EXPECT_EQ(keep.Bytes(), kept);
  }

  BlockKeep keep(SIZE_MAX, std::chrono::seconds(30));
  std::vector<MappedBlock> blocks;
  for (std::size_t i = 0; i <= BlockKeep::MostBlocks; ++i) blocks.push_back(keep.Take(Huge, t0));
  const void *const first = blocks.front().data();
  const void *const last = blocks.back().data();
  for (MappedBlock &block : blocks) keep.Give(std::move(block), t0);
  EXPECT_FALSE(Mapped(first, Huge)) << "one block more than it holds";
  EXPECT_TRUE(Mapped(last, Huge));
  keep.Clear();
  EXPECT_EQ(keep.Bytes(), 0u);
  EXPECT_FALSE(Mapped(last, Huge));
}

// Tables come and go on every worker of a run at once; under the thread
// checker this also shows each block's hand-over ordered.
TEST(BlockKeepTest, BlocksPassBetweenThreadsZeroed) {
  BlockKeep keep(8 * Huge, std::chrono::seconds(30));
  std::atomic<int> dirty{0};
  const auto work = [&] {
    for (int i = 0; i < 50; ++i) {
      MappedBlock block = keep.Take(2 * Huge);
      auto *bytes = static_cast<unsigned char *>(block.data());
      for (std::size_t at = 0; at < block.size(); at += 4096) {
        if (bytes[at] != 0) ++dirty;
        bytes[at] = 0x5a;
      }
      keep.Give(std::move(block));
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(work);
  for (std::thread &t : threads) t.join();
  EXPECT_EQ(dirty.load(), 0);
  EXPECT_LE(keep.Bytes(), 8 * Huge);
}

// A table of a million slots and more: its slots are mapped, and kept.
OAHTSettings<char *> LargeTable() {
  return {100003, FNVHash, nullptr, 0.5, 2.0, DeletionPolicy::Pack, nullptr};
}

// A run fills one such table after another; each should find the last one's
// memory in place rather than the system's fresh pages.
TEST(BlockKeepTest, ATableGoneLeavesItsSlotsToTheNextOfItsSize) {
  const void *first = nullptr;
  {
    OAHashTable<char *> t(LargeTable());
    t.Insert(const_cast<char *>("kept"), nullptr);
    first = t.GetTable();
  }
  const std::size_t inUse = GetSlotMemoryInUse();
  OAHashTable<char *> next(LargeTable());
  EXPECT_EQ(next.GetTable(), first);
  EXPECT_EQ(GetSlotMemoryInUse(), inUse + OAHashTable<char *>::SlotBytes(100003));
  EXPECT_EQ(next.GetStats().Count, 0u);
  EXPECT_THROW(next.Find("kept"), OAHashTableException);
}

// Kept memory is no licence to pass the limit: the table is counted first.
TEST(BlockKeepTest, ATableIsCountedAgainstTheLimitBeforeItTakesAKeptBlock) {
  { OAHashTable<char *> t(LargeTable()); }
  const std::size_t kept = BlockKeep::ForSlots().Bytes();
  ASSERT_GT(kept, 0u);
  const std::size_t inUse = GetSlotMemoryInUse();
  SetSlotMemoryLimit(inUse + OAHashTable<char *>::SlotBytes(100003) - 1);
  EXPECT_THROW(OAHashTable<char *>{LargeTable()}, OAHashTableException);
  SetSlotMemoryLimit(0);
  EXPECT_EQ(GetSlotMemoryInUse(), inUse);
  EXPECT_EQ(BlockKeep::ForSlots().Bytes(), kept);
}

}  // namespace
