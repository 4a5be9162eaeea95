#include "OAHashTable.h"

#include <atomic>
#include <unistd.h>

namespace {
std::atomic<std::size_t> LimitOverride{0};

std::size_t PhysicalMemory() noexcept {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return static_cast<std::size_t>(-1);
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
}
}  // namespace

std::size_t GetSlotMemoryLimit() noexcept {
  const std::size_t o = LimitOverride.load(std::memory_order_relaxed);
  if (o != 0) return o;
  static const std::size_t physical = PhysicalMemory();
  return physical;
}

void SetSlotMemoryLimit(std::size_t Bytes) noexcept { LimitOverride.store(Bytes, std::memory_order_relaxed); }

void CopyKeyPrefix(const char *Key, std::size_t Length, char *Buffer) noexcept {
  std::memcpy(Buffer, Key, Length);
  Buffer[Length] = '\0';
}

// The interactive page and the distribution test use this instantiation.
template class OAHashTable<char *>;
