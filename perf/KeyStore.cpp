#include "perf/KeyStore.h"

#include "core/MappedBlock.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include <unistd.h>

namespace {

std::size_t PageSize() noexcept {
  static const std::size_t size = [] {
    const long s = sysconf(_SC_PAGESIZE);
    return s > 0 ? static_cast<std::size_t>(s) : std::size_t{4096};
  }();
  return size;
}

// Capacity in elements of T for at least Count of them, in whole pages.
template <typename T>
std::size_t PageCapacity(std::size_t Count) {
  const std::size_t page = PageSize();
  if (Count > (SIZE_MAX - page) / sizeof(T)) throw std::bad_alloc();
  return (Count * sizeof(T) + page - 1) / page * page / sizeof(T);
}

// Maps a block of Capacity elements of T, or grows one of OldCapacity. The
// kernel moves a growing block's pages instead of copying them, so growth
// never holds two copies; T is trivially copyable, so the move is allowed.
// Ten million keys fault in 140 MB; huge pages make that under a hundred
// faults instead of tens of thousands. On failure the old block stays.
template <typename T>
T *Remapped(T *Block, std::size_t OldCapacity, std::size_t Capacity) {
  MappedBlock block = MappedBlock::Adopt(Block, OldCapacity * sizeof(T));
  const bool done = block.TryResize(Capacity * sizeof(T));
  // The store keeps bare pointers for its reads: hand the block back either way.
  T *const p = static_cast<T *>(block.Release());
  if (!done) throw std::bad_alloc();
  return p;
}

template <typename T>
void Unmap(T *Block, std::size_t Capacity) noexcept {
  MappedBlock::Adopt(Block, Capacity * sizeof(T)).Reset();
}

// Doubling, from a few pages: a small file costs little, a large one few moves.
std::size_t Doubled(std::size_t Capacity, std::size_t Least, std::size_t Needed) noexcept {
  std::size_t c = Capacity > SIZE_MAX / 2 ? SIZE_MAX : Capacity * 2;
  if (c < Least) c = Least;
  if (c < Needed) c = Needed;
  return c;
}

}  // namespace

KeyStore::~KeyStore() {
  Unmap(Bytes, ByteCapacity);
  Unmap(Starts, StartCapacity);
}

std::size_t KeyStore::HighBits(std::size_t I) const noexcept {
  return static_cast<std::size_t>(std::upper_bound(Rises.begin(), Rises.end(), I) - Rises.begin());
}

void KeyStore::NoteRises() {
  // A key longer than a span crosses more than one; a failure part-way leaves
  // entries for the key not yet added, which no key before it counts.
  while (Rises.size() < (std::uint64_t{KeysEnd} >> SpanBits)) Rises.push_back(Count);
}

void KeyStore::ReserveBytes(std::size_t More) {
  if (More > SIZE_MAX - ByteCount) throw std::bad_alloc();
  if (ByteCount + More <= ByteCapacity) return;
  const std::size_t capacity = PageCapacity<char>(ByteCount + More);
  Bytes = Remapped(Bytes, ByteCapacity, capacity);
  ByteCapacity = capacity;
}

void KeyStore::GrowBytes(std::size_t More) {
  if (More > SIZE_MAX - 1 - ByteCount) throw std::bad_alloc();
  const std::size_t capacity =
      PageCapacity<char>(Doubled(ByteCapacity, 64 << 10, ByteCount + More + 1));
  Bytes = Remapped(Bytes, ByteCapacity, capacity);
  ByteCapacity = capacity;
}

void KeyStore::GrowStarts() {
  const std::size_t capacity =
      PageCapacity<Offset>(Doubled(StartCapacity, 4 << 10, StartCapacity + 1));
  Starts = Remapped(Starts, StartCapacity, capacity);
  StartCapacity = capacity;
}
