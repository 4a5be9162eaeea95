#include "DistinctKeys.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace {

// The chosen keys by their stored form, for up to Capacity of them: open
// addressing with linear probing in a power-of-two table at most two thirds
// full, so it never grows. A slot holds 32 bits of the key's hash above the
// key's place in the chosen list plus one (0: free): 8 bytes a key where a
// node-based set takes several times that in ten million allocations, and a
// probe reads key bytes only when the hashes agree.
class ChosenSet {
 public:
  explicit ChosenSet(std::size_t Capacity)
      : Slots(std::bit_ceil(std::max<std::size_t>(Capacity + Capacity / 2 + 1, 16))),
        Mask(Slots.size() - 1) {}

  // Notes Key as chosen key Place; false, noting nothing, when a chosen key
  // has the same stored form.
  bool Insert(std::string_view Key, std::uint32_t Place, const std::vector<const char *> &Chosen) {
    const std::uint64_t h = std::hash<std::string_view>{}(Key);
    const auto fragment = static_cast<std::uint32_t>(h ^ (h >> 32));
    for (std::size_t i = fragment & Mask;; i = (i + 1) & Mask) {
      const std::uint64_t slot = Slots[i];
      if (slot == 0) {
        Slots[i] = (std::uint64_t{fragment} << 32) | (std::uint64_t{Place} + 1);
        return true;
      }
      if (static_cast<std::uint32_t>(slot >> 32) == fragment &&
          StoredKey(Chosen[static_cast<std::uint32_t>(slot) - 1]) == Key)
        return false;
    }
  }

 private:
  std::vector<std::uint64_t> Slots;
  std::size_t Mask;
};

}  // namespace

DistinctKeys FindDistinctKeys(const KeyStore &Keys, std::size_t Max, const StopFlag &Stop,
                              RunProgress &Progress) {
  DistinctKeys out;
  const std::size_t total = Keys.size();
  // A place in the set is 32 bits, its last value kept free.
  const std::size_t wanted = std::min<std::size_t>({Max, total, UINT32_MAX - 1});
  out.Scanned.Total = total;
  Progress.BeginStep(wanted);
  if (wanted == 0) return out;

  out.Keys.reserve(wanted);
  ChosenSet chosen(wanted);
  std::size_t k = 0;
  while (k < total && out.Keys.size() < wanted) {
    const char *key = Keys.CStr(k++);
    if (chosen.Insert(StoredKey(key), static_cast<std::uint32_t>(out.Keys.size()), out.Keys)) {
      out.Keys.push_back(key);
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
