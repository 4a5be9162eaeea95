#include "perf/DistinctKeys.h"

#include "core/MappedBlock.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>

namespace {

// A key as compared: up to its first NUL, at most Longest bytes.
std::string_view FormOf(const char *Key, std::size_t Longest) noexcept {
  return {Key, strnlen(Key, Longest)};
}

// The chosen keys by their stored form, for up to Capacity of them: open
// addressing with linear probing in a power-of-two table at most two thirds
// full, so it never grows. A slot holds 32 bits of the key's hash above the
// key's place in the chosen list plus one (0: free): 8 bytes a key where a
// node-based set takes several times that in ten million allocations, and a
// probe reads key bytes only when the hashes agree.
class ChosenSet {
 public:
  explicit ChosenSet(std::size_t Capacity)
      : Size(std::bit_ceil(std::max<std::size_t>(Capacity + Capacity / 2 + 1, 16))),
        Mask(Size - 1),
        // Fresh pages read as zero (all slots free) and are touched only when
        // used; huge ones spare a page-table walk at nearly every probe.
        Block(Size * sizeof(std::uint64_t)),
        Slots(static_cast<std::uint64_t *>(Block.data())) {}
  ChosenSet(const ChosenSet &) = delete;
  ChosenSet &operator=(const ChosenSet &) = delete;

  // 32 bits of a good hash of the key; its low bits pick the first slot.
  [[nodiscard]] static std::uint32_t HashOf(std::string_view Key) noexcept {
    const std::uint64_t h = std::hash<std::string_view>{}(Key);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
  }
  // Fetches the key's first slot ahead of its Insert: the set is far larger
  // than the caches, and a walk that waits for one slot at a time spends
  // most of its time waiting.
  void Prefetch(std::uint32_t Hash) const noexcept { __builtin_prefetch(&Slots[Hash & Mask]); }

  // Notes Key (with its HashOf) as chosen key Place; false, noting nothing,
  // when a chosen key has the same stored form.
  bool Insert(std::string_view Key, std::uint32_t Hash, std::uint32_t Place,
              const std::vector<const char *> &Chosen, std::size_t Longest) {
    for (std::size_t i = Hash & Mask;; i = (i + 1) & Mask) {
      const std::uint64_t slot = Slots[i];
      if (slot == 0) {
        Slots[i] = (std::uint64_t{Hash} << 32) | (std::uint64_t{Place} + 1);
        return true;
      }
      if (static_cast<std::uint32_t>(slot >> 32) == Hash &&
          FormOf(Chosen[static_cast<std::uint32_t>(slot) - 1], Longest) == Key)
        return false;
    }
  }

 private:
  std::size_t Size;
  std::size_t Mask;
  MappedBlock Block;
  std::uint64_t *Slots;
};

// A key with its stored form and hash, worked out a few keys ahead.
struct Pending {
  const char *Key = nullptr;
  std::string_view Stored;
  std::uint32_t Hash = 0;
};

}  // namespace

DistinctKeys FindDistinctKeys(const KeyStore &Keys, std::size_t Max, const StopFlag &Stop,
                              RunProgress &Progress, std::size_t Longest) {
  DistinctKeys out;
  const std::size_t total = Keys.size();
  // A place in the set is 32 bits, its last value kept free.
  const std::size_t wanted = std::min<std::size_t>({Max, total, UINT32_MAX - 1});
  out.Scanned.Total = total;
  Progress.BeginStep(wanted);
  if (wanted == 0) return out;

  out.Keys.reserve(wanted);
  ChosenSet chosen(wanted);
  constexpr std::size_t ahead = 16;  // a power of two
  std::array<Pending, ahead> pending;
  const auto prepare = [&](std::size_t K) {
    Pending &p = pending[K % ahead];
    p.Key = Keys.CStr(K);
    p.Stored = FormOf(p.Key, Longest);
    p.Hash = ChosenSet::HashOf(p.Stored);
    chosen.Prefetch(p.Hash);
  };
  for (std::size_t k = 0; k < std::min(total, ahead); ++k) prepare(k);

  std::size_t k = 0;
  while (k < total && out.Keys.size() < wanted) {
    const Pending p = pending[k % ahead];
    if (k + ahead < total) prepare(k + ahead);
    ++k;
    if (chosen.Insert(p.Stored, p.Hash, static_cast<std::uint32_t>(out.Keys.size()), out.Keys,
                      Longest)) {
      out.Keys.push_back(p.Key);
      Progress.SetDone(out.Keys.size());
    } else {
      ++out.Duplicates;
    }
    if (Stop.IsSet()) break;
  }
  out.Scanned.Done = k;
  out.Scanned.Stopped = out.Keys.size() < wanted && k < total;
  return out;
}
