/*
 * Owns one block of memory, mapped from the system or, under Emscripten, taken from the C heap.
 * TryMap reports failure as an empty block, and the throwing constructor is built on it. Moves and
 * Release hand the block over and leave the source empty, so it has one owner at a time. Data and
 * Size change together, because unmapping and resizing need the exact length.
 */
#include "core/MappedBlock.h"

#include <cstdint>
#include <new>
#include <utility>

#if defined(__EMSCRIPTEN__)
#include <cstdlib>
#include <cstring>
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
  // mmap signals failure with MAP_FAILED, which is not null; callers here test for null.
  return p == MAP_FAILED ? nullptr : p;
}

// Maps one huge page more than asked and trims both ends, so the block
// starts on a huge-page boundary.
void *MapAligned(std::size_t Length) noexcept {
  void *raw = MapAnywhere(Length + HugePage);
  if (raw == nullptr) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + HugePage - 1) / HugePage * HugePage;
  // If the mapping starts a quarter of a huge page past a boundary, three quarters are cut here
  // and the last quarter at the end.
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + Length + HugePage;
  if (end > aligned + Length)
    munmap(reinterpret_cast<void *>(aligned + Length), end - (aligned + Length));
  return reinterpret_cast<void *>(aligned);
}

}  // namespace
#endif

MappedBlock::MappedBlock(std::size_t Bytes) : MappedBlock(TryMap(Bytes)) {
  // A request for 0 bytes also comes back empty and so throws.
  if (empty()) throw std::bad_alloc();
}

#if !defined(__EMSCRIPTEN__)
MappedBlock MappedBlock::TryMap(std::size_t Bytes, Placement Where) noexcept {
  if (Bytes == 0) return {};
  std::size_t length = Bytes;
  void *data = nullptr;
  if (Where == Placement::HugePageAligned) {
    // Rounding up can add almost one huge page and MapAligned adds another; this keeps both sums
    // from wrapping.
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

// Takes over memory that Reset must be able to free: a mapping, or a malloc block under
// Emscripten.
MappedBlock MappedBlock::Adopt(void *At, std::size_t Bytes) noexcept {
  return At == nullptr ? MappedBlock() : MappedBlock(At, Bytes);
}

MappedBlock::MappedBlock(MappedBlock &&Other) noexcept
    : Data(std::exchange(Other.Data, nullptr)), Size(std::exchange(Other.Size, 0)) {}

MappedBlock &MappedBlock::operator=(MappedBlock &&Other) noexcept {
  // Without this test a self-move would release the block it is meant to keep.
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
  // The block may move, which makes old pointers into it stale and need not keep huge-page
  // alignment. On failure the old block stays as it was.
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
  // realloc leaves the added tail unset, so it is cleared to match calloc.
  if (Bytes > Size) std::memset(static_cast<char *>(p) + Size, 0, Bytes - Size);
  Data = p;
  Size = Bytes;
  return true;
}
#endif

// The caller must now free the block, and should read its size beforehand, since it is cleared
// here.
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
  // Cleared so that a second Reset does nothing.
  Data = nullptr;
  Size = 0;
}
