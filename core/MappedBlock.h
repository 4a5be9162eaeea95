#pragma once
// An anonymous private mapping of read-write memory, owned like a unique_ptr.
//
// Fresh pages read as zero and take no memory until first touched, so a large
// block that is only partly used costs only the part used. A block of at least
// one huge page carries the MADV_HUGEPAGE hint: faulting in a 2 MiB page at a
// time spares hundreds of faults and most page-table walks. The hint may be
// ignored (huge pages off, or none free); the block works the same without it.
//
// Failure: the throwing calls throw std::bad_alloc, the Try calls report it
// and change nothing. A request for zero bytes fails, as mmap does.

#include <cstddef>

class MappedBlock {
 public:
  static constexpr std::size_t HugePage = std::size_t{2} << 20;

  enum class Placement {
    Any,
    // Starts on a huge-page boundary and spans whole huge pages (the size is
    // rounded up), so that every part of it can be a huge page.
    HugePageAligned,
  };

  MappedBlock() noexcept = default;
  // Maps Bytes; throws std::bad_alloc when the kernel refuses.
  explicit MappedBlock(std::size_t Bytes);
  // Maps Bytes, or returns an empty block when the kernel refuses.
  [[nodiscard]] static MappedBlock TryMap(std::size_t Bytes,
                                          Placement Where = Placement::Any) noexcept;
  // Takes over a mapping of Bytes that Release() handed out.
  [[nodiscard]] static MappedBlock Adopt(void *At, std::size_t Bytes) noexcept;

  MappedBlock(MappedBlock &&Other) noexcept;
  MappedBlock &operator=(MappedBlock &&Other) noexcept;
  MappedBlock(const MappedBlock &) = delete;
  MappedBlock &operator=(const MappedBlock &) = delete;
  ~MappedBlock() { Reset(); }

  [[nodiscard]] void *data() const noexcept { return Data; }
  [[nodiscard]] std::size_t size() const noexcept { return Size; }
  [[nodiscard]] bool empty() const noexcept { return Data == nullptr; }

  // Grows or shrinks the block to Bytes, keeping its contents up to the
  // smaller size; pages gained read as zero. The kernel moves the pages
  // instead of copying them, so data() may change. On failure (false) the
  // block is as it was. An empty block is mapped afresh.
  [[nodiscard]] bool TryResize(std::size_t Bytes) noexcept;
  // Hands the mapping to the caller, for owners that keep a bare pointer on
  // their hot paths; they give it back through Adopt. The block is empty after.
  [[nodiscard]] void *Release() noexcept;
  // Unmaps now; the block is empty after.
  void Reset() noexcept;

 private:
  MappedBlock(void *At, std::size_t Bytes) noexcept : Data(At), Size(Bytes) {}

  void *Data = nullptr;
  std::size_t Size = 0;
};
