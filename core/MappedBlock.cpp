#include "core/MappedBlock.h"

#include "core/SystemMemory.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#if defined(__EMSCRIPTEN__)
#include <cstdlib>
#else
#include <sys/mman.h>
#endif

#if !defined(__EMSCRIPTEN__)
namespace {

constexpr std::size_t HugePage = MappedBlock::HugePage;

void HintHugePages(void *Data, std::size_t Bytes) noexcept {
  // A smaller block holds no whole huge page.
  if (Bytes >= HugePage) madvise(Data, Bytes, MADV_HUGEPAGE);
}

void *MapAnywhere(std::size_t Bytes) noexcept {
  void *p = mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

// Maps one huge page more than asked and trims both ends, so the block
// starts on a huge-page boundary.
void *MapAligned(std::size_t Length) noexcept {
  void *raw = MapAnywhere(Length + HugePage);
  if (raw == nullptr) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + HugePage - 1) / HugePage * HugePage;
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + Length + HugePage;
  if (end > aligned + Length)
    munmap(reinterpret_cast<void *>(aligned + Length), end - (aligned + Length));
  return reinterpret_cast<void *>(aligned);
}

}  // namespace
#endif

MappedBlock::MappedBlock(std::size_t Bytes) : MappedBlock(TryMap(Bytes)) {
  if (empty()) throw std::bad_alloc();
}

#if !defined(__EMSCRIPTEN__)
MappedBlock MappedBlock::TryMap(std::size_t Bytes, Placement Where) noexcept {
  if (Bytes == 0) return {};
  std::size_t length = Bytes;
  void *data = nullptr;
  if (Where == Placement::HugePageAligned) {
    if (Bytes > SIZE_MAX - 2 * HugePage) return {};
    length = (Bytes + HugePage - 1) / HugePage * HugePage;
    data = MapAligned(length);
  } else {
    data = MapAnywhere(length);
  }
  if (data == nullptr) return {};
  HintHugePages(data, length);
  return {data, length};
}

#else
// WebAssembly memory has no pages to map: blocks come from malloc, zeroed as
// a fresh mapping would be, and huge pages mean nothing there.
MappedBlock MappedBlock::TryMap(std::size_t Bytes, Placement) noexcept {
  if (Bytes == 0) return {};
  void *data = std::calloc(1, Bytes);
  if (data == nullptr) return {};
  return {data, Bytes};
}
#endif

MappedBlock MappedBlock::Adopt(void *At, std::size_t Bytes) noexcept {
  return At == nullptr ? MappedBlock() : MappedBlock(At, Bytes);
}

MappedBlock::MappedBlock(MappedBlock &&Other) noexcept
    : Data(std::exchange(Other.Data, nullptr)), Size(std::exchange(Other.Size, 0)) {}

MappedBlock &MappedBlock::operator=(MappedBlock &&Other) noexcept {
  if (this != &Other) {
    Reset();
    Data = std::exchange(Other.Data, nullptr);
    Size = std::exchange(Other.Size, 0);
  }
  return *this;
}

#if !defined(__EMSCRIPTEN__)
bool MappedBlock::TryResize(std::size_t Bytes) noexcept {
  if (Bytes == 0) return false;
  if (empty()) {
    *this = TryMap(Bytes);
    return !empty();
  }
  void *p = mremap(Data, Size, Bytes, MREMAP_MAYMOVE);
  if (p == MAP_FAILED) return false;
  Data = p;
  Size = Bytes;
  HintHugePages(Data, Size);
  return true;
}

#else
bool MappedBlock::TryResize(std::size_t Bytes) noexcept {
  if (Bytes == 0) return false;
  if (empty()) {
    *this = TryMap(Bytes);
    return !empty();
  }
  void *p = std::realloc(Data, Bytes);
  if (p == nullptr) return false;
  if (Bytes > Size) std::memset(static_cast<char *>(p) + Size, 0, Bytes - Size);
  Data = p;
  Size = Bytes;
  return true;
}
#endif

void *MappedBlock::Release() noexcept {
  Size = 0;
  return std::exchange(Data, nullptr);
}

void MappedBlock::Reset() noexcept {
#if defined(__EMSCRIPTEN__)
  std::free(Data);
#else
  if (Data != nullptr) munmap(Data, Size);
#endif
  Data = nullptr;
  Size = 0;
}

MappedBlock BlockKeep::Take(std::size_t Bytes, Clock::time_point Now) noexcept {
  MappedBlock block;
  {
    const std::lock_guard lock(Mutex);
    Expire(Now);
    constexpr std::size_t huge = MappedBlock::HugePage;
    if (Bytes != 0 && Bytes <= SIZE_MAX - huge) {
      const std::size_t length = (Bytes + huge - 1) / huge * huge;
      // The newest: its pages are the likeliest still in place.
      for (std::size_t i = Count; i-- > 0;)
        if (Blocks[i].Block.size() == length) {
          block = Remove(i);
          break;
        }
    }
  }
  if (block.empty()) return MappedBlock::TryMap(Bytes, MappedBlock::Placement::HugePageAligned);
  // Pages the system took back read as zero already; the others hold what
  // the last owner wrote, and writing them cancels their release.
  std::memset(block.data(), 0, block.size());
  return block;
}

void BlockKeep::Give(MappedBlock Block, Clock::time_point Now) noexcept {
  if (Block.empty()) return;
  const std::lock_guard lock(Mutex);
  Expire(Now);
  if (Block.size() > Limit) return;
  while (Count == MostBlocks || Held > Limit - Block.size()) Remove(0).Reset();
#if !defined(__EMSCRIPTEN__)
  madvise(Block.data(), Block.size(), MADV_FREE);
#endif
  Held += Block.size();
  Blocks[Count++] = {std::move(Block), Now};
}

void BlockKeep::Clear() noexcept {
  const std::lock_guard lock(Mutex);
  while (Count > 0) Remove(Count - 1).Reset();
}

std::size_t BlockKeep::Bytes() const noexcept {
  const std::lock_guard lock(Mutex);
  return Held;
}

void BlockKeep::Expire(Clock::time_point Now) noexcept {
  while (Count > 0 && Now - Blocks[0].Since > Lifetime) Remove(0).Reset();
}

MappedBlock BlockKeep::Remove(std::size_t I) noexcept {
  MappedBlock block = std::move(Blocks[I].Block);
  Held -= block.size();
  for (std::size_t k = I; k + 1 < Count; ++k) Blocks[k] = std::move(Blocks[k + 1]);
  --Count;
  return block;
}

BlockKeep &BlockKeep::ForSlots() noexcept {
#if defined(__EMSCRIPTEN__)
  // The web build's blocks come from malloc, which keeps freed memory itself.
  constexpr std::size_t most = 0;
#else
  // Room for the tables of a run on every core at a million keys and more,
  // and a share of memory small enough to leave the system its own.
  static const std::size_t most = PhysicalMemoryBytes() / 8;
#endif
  // Never destroyed: tables may give their slots back during the exit.
  static BlockKeep *const keep = new BlockKeep(most, std::chrono::seconds(30));
  return *keep;
}
