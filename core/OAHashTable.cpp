#include "core/OAHashTable.h"

#include "core/MappedBlock.h"
#include "core/SystemMemory.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
std::atomic<std::size_t> LimitOverride{0};
std::atomic<std::size_t> BytesInUse{0};

// Counts Bytes in unless that would pass the limit. Compare-and-swap, so two
// threads that each see room for one table never both take it. Acquire pairs
// with the release in ReleaseSlotMemory: room seen free was given back first.
bool ReserveSlotBytes(std::size_t Bytes) noexcept {
  const std::size_t limit = GetSlotMemoryLimit();
  std::size_t used = BytesInUse.load(std::memory_order_acquire);
  do {
    if (Bytes > limit || used > limit - Bytes) return false;
  } while (!BytesInUse.compare_exchange_weak(used, used + Bytes, std::memory_order_acq_rel,
                                             std::memory_order_acquire));
  return true;
}
}  // namespace

std::size_t GetSlotMemoryLimit() noexcept {
  const std::size_t o = LimitOverride.load(std::memory_order_relaxed);
  if (o != 0) return o;
  static const std::size_t physical = PhysicalMemoryBytes();
  return physical;
}

void SetSlotMemoryLimit(std::size_t Bytes) noexcept {
  LimitOverride.store(Bytes, std::memory_order_relaxed);
}

std::size_t GetSlotMemoryInUse() noexcept { return BytesInUse.load(std::memory_order_relaxed); }

std::string InvalidTableSizeMessage(std::string_view Size) {
  std::string message = "Invalid initial table size ";
  message.append(Size).append(": it must be from 3 to 2147483647.");
  return message;
}

namespace {
constexpr std::size_t HugePage = MappedBlock::HugePage;
// Below this, malloc's own blocks are as good.
constexpr std::size_t MappedFrom = 2 * HugePage;

std::size_t MappedBytes(std::size_t Bytes) noexcept {
  return (Bytes + HugePage - 1) / HugePage * HugePage;
}

void *MapSlotMemory(std::size_t Bytes) noexcept {
  if (Bytes < MappedFrom) return std::malloc(Bytes == 0 ? 1 : Bytes);
  // Aligned, so that every part of the slots can be backed by huge pages.
  return MappedBlock::TryMap(Bytes, MappedBlock::Placement::HugePageAligned).Release();
}
}  // namespace

void *AllocateSlotMemory(std::size_t Bytes) noexcept {
  if (!ReserveSlotBytes(Bytes)) return nullptr;
  void *memory = MapSlotMemory(Bytes);
  if (memory == nullptr) BytesInUse.fetch_sub(Bytes, std::memory_order_relaxed);
  return memory;
}

void ReleaseSlotMemory(void *Memory, std::size_t Bytes) noexcept {
  if (Memory == nullptr) return;
  if (Bytes < MappedFrom)
    std::free(Memory);
  else
    MappedBlock::Adopt(Memory, MappedBytes(Bytes)).Reset();
  BytesInUse.fetch_sub(Bytes, std::memory_order_release);
}

std::size_t LoadKeyPlain(const char *Key, char *Buffer) noexcept {
  const std::size_t length = strnlen(Key, MAX_KEYLEN - 1);
  std::memset(Buffer, 0, MAX_KEYLEN);
  std::memcpy(Buffer, Key, length);
  return length;
}

std::uint32_t GrowthCount(std::uint32_t Size, double MaxLoadFactor) noexcept {
  const auto grows = [Size, MaxLoadFactor](std::uint64_t C) {
    return (static_cast<double>(C) + 1.0) / static_cast<double>(Size) > MaxLoadFactor;
  };
  // The estimate is within a step or two of the answer; the test itself
  // settles it. (Size + 1) / Size > 1 >= MaxLoadFactor, so the second loop
  // stops by Size.
  std::uint64_t c = static_cast<std::uint64_t>(std::floor(MaxLoadFactor * static_cast<double>(Size)));
  if (c > Size) c = Size;
  while (c > 0 && grows(c - 1)) --c;
  while (c < Size && !grows(c)) ++c;
  return static_cast<std::uint32_t>(c);
}

// The interactive page and the distribution test use this instantiation.
template class OAHashTable<char *>;
