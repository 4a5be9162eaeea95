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

#include <array>
#include <chrono>
#include <cstddef>
#include <mutex>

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

// Large blocks given back, kept mapped for a while for the next block of the
// same length. On a virtual machine memory given back to the system is soon
// handed on to the host, and using it again costs the host a fault of every
// page: here 96 MiB took 0.26 s so, against 0.003 s to clear a kept block.
// A run that fills one table after another on each of its workers would pay
// that at each table.
//
// Kept pages are marked free to take (MADV_FREE): while kept they count as
// available memory, and a system short of memory takes them before it swaps.
// A block taken again reads as zero, as a fresh one does.
class BlockKeep {
 public:
  using Clock = std::chrono::steady_clock;

  // Holds at most MostBytes in at most MostBlocks blocks, each for at most
  // MostAge; 0 bytes keeps none.
  static constexpr std::size_t MostBlocks = 32;
  BlockKeep(std::size_t MostBytes, Clock::duration MostAge) noexcept
      : Limit(MostBytes), Lifetime(MostAge) {}
  BlockKeep(const BlockKeep &) = delete;
  BlockKeep &operator=(const BlockKeep &) = delete;
  ~BlockKeep() { Clear(); }

  // A zeroed block of Bytes, placed as Placement::HugePageAligned places it:
  // the newest kept block of that length, else one mapped afresh; empty when
  // the kernel refuses.
  [[nodiscard]] MappedBlock Take(std::size_t Bytes, Clock::time_point Now = Clock::now()) noexcept;
  // Keeps Block, one that Take handed out, unmapping the oldest kept ones to
  // stay within the bounds.
  void Give(MappedBlock Block, Clock::time_point Now = Clock::now()) noexcept;
  // Unmaps every kept block.
  void Clear() noexcept;
  [[nodiscard]] std::size_t Bytes() const noexcept;

  // The keep of the tables' slot arrays, for the life of the process.
  [[nodiscard]] static BlockKeep &ForSlots() noexcept;

 private:
  struct Kept {
    MappedBlock Block;
    Clock::time_point Since;
  };
  // Unmaps the blocks kept longer than Lifetime; Mutex held.
  void Expire(Clock::time_point Now) noexcept;
  // Takes kept block I out, keeping the order of the others; Mutex held.
  [[nodiscard]] MappedBlock Remove(std::size_t I) noexcept;

  const std::size_t Limit;
  const Clock::duration Lifetime;
  mutable std::mutex Mutex;
  std::array<Kept, MostBlocks> Blocks;  // the first Count, oldest first
  std::size_t Count = 0;
  std::size_t Held = 0;
};
