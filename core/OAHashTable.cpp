#include "core/OAHashTable.h"

#include "core/MappedBlock.h"
#include "core/SystemMemory.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__) && !defined(__EMSCRIPTEN__)
#include <emmintrin.h>
#endif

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

namespace {
// The plain copy: for keys whose 32 bytes would reach into the next page,
// and where there is no wide load.
std::size_t LoadKeyPlain(const char *Key, char *Buffer) noexcept {
  const std::size_t length = strnlen(Key, MAX_KEYLEN - 1);
  std::memset(Buffer, 0, MAX_KEYLEN);
  std::memcpy(Buffer, Key, length);
  return length;
}
}  // namespace

#if defined(__SSE2__) && !defined(__EMSCRIPTEN__)
// Two 16-byte loads and a mask, no calls: the key is loaded with the bytes
// after it, and the bytes from its end (or from byte 31) are cleared. The
// bytes past the end are only read when they lie on the key's own page, which
// is mapped since the key's first byte is; they never reach the result. The
// sanitizers would take that read for an overflow, hence the attribute.
__attribute__((no_sanitize("address", "thread"))) std::size_t LoadKey(const char *Key,
                                                                      char *Buffer) noexcept {
  static_assert(MAX_KEYLEN == 32, "the wide load covers 32 bytes");
  constexpr std::uintptr_t Page = 4096;
  if ((reinterpret_cast<std::uintptr_t>(Key) & (Page - 1)) > Page - MAX_KEYLEN)
    return LoadKeyPlain(Key, Buffer);
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Key));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Key + 16));
  const __m128i zero = _mm_setzero_si128();
  const auto zeros = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, zero))) |
                     static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, zero)))
                         << 16;
  // Byte 31 counts as the end: a longer key is cut there.
  const auto length = static_cast<std::uint32_t>(__builtin_ctz(zeros | 0x80000000u));
  const __m128i limit = _mm_set1_epi8(static_cast<char>(length));
  const __m128i lowIndex = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i highIndex =
      _mm_setr_epi8(16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  _mm_storeu_si128(reinterpret_cast<__m128i *>(Buffer),
                   _mm_and_si128(low, _mm_cmpgt_epi8(limit, lowIndex)));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(Buffer + 16),
                   _mm_and_si128(high, _mm_cmpgt_epi8(limit, highIndex)));
  return length;
}
#else
std::size_t LoadKey(const char *Key, char *Buffer) noexcept { return LoadKeyPlain(Key, Buffer); }
#endif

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
