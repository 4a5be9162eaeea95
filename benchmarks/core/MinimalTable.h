#pragma once
// The yardstick of the table's benchmarks: the least a table of the same slots
// can do. It uses OAHashTable's own 48-byte slots, from the same allocator
// (huge pages alike), the same home slots, steps and probe counts written on
// each insert and hit, and nothing else: no growth, no deletions, no observer,
// no figure but the total of probes, and keys of at most 31 bytes whose length
// the caller knows. Keys come in a batch, and each key's home slot is hashed
// and prefetched Ahead keys early, the most one thread can hide of the wait
// for memory; or one per call (Insert, Find), fetched when it is needed.

#include "core/HashFunctions.h"
#include "core/OAHashTable.h"
#include "core/Primes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

class MinimalTable {
 public:
  static constexpr std::size_t Ahead = 16;
  using Slot = OAHTSlot<char *>;

  // Size is prime-sized as the table's initial size is. Secondary null:
  // linear probing.
  MinimalTable(std::uint32_t Size, HashFunction Primary, HashFunction Secondary)
      : SlotCount(GetClosestPrime(Size)), PrimaryFunc(Primary), SecondaryFunc(Secondary) {
    Slots = static_cast<Slot *>(AllocateSlotMemory(SlotCount * sizeof(Slot)));
    if (Slots == nullptr) throw std::bad_alloc();
    for (std::uint32_t i = 0; i < SlotCount; ++i) Slots[i].State = OAHTSlotState::Unoccupied;
  }
  ~MinimalTable() { ReleaseSlotMemory(Slots, SlotCount * sizeof(Slot)); }
  MinimalTable(const MinimalTable &) = delete;
  MinimalTable &operator=(const MinimalTable &) = delete;

  // Stores KeyAt(k) for k below Count, with its text as data. A key already
  // present stays, with this search's count. Stops when the table is full.
  template <typename KeyAt>
  void InsertAll(std::size_t Count, KeyAt &&At) {
    Walk(Count, At, [this](std::string_view Key, std::uint32_t Home) { InsertAt(Key, Home); });
  }

  // Searches for KeyAt(k) for k below Count; returns how many were found. A
  // found key's slot gets the search's count, as the table's Find writes it.
  template <typename KeyAt>
  [[nodiscard]] std::size_t FindAll(std::size_t Count, KeyAt &&At) {
    std::size_t found = 0;
    Walk(Count, At,
         [this, &found](std::string_view Key, std::uint32_t Home) { found += FindAt(Key, Home); });
    return found;
  }

  // One key per call, as the table's Insert(key) and Find(key) take them:
  // nothing is fetched ahead, so each call waits for its home slot. The
  // yardstick for calls that cannot know the next key.
  void Insert(std::string_view Key) { InsertAt(Checked(Key), HomeOf(Key.data())); }
  [[nodiscard]] bool Find(std::string_view Key) { return FindAt(Checked(Key), HomeOf(Key.data())); }

  [[nodiscard]] std::uint64_t Probes() const noexcept { return TotalProbes; }
  [[nodiscard]] std::uint32_t Size() const noexcept { return SlotCount; }
  [[nodiscard]] const Slot *GetTable() const noexcept { return Slots; }

 private:
  // Calls Each(key, home) in order, the home of each key hashed and its slot
  // prefetched Ahead keys before.
  template <typename KeyAt, typename Visit>
  void Walk(std::size_t Count, KeyAt &At, Visit &&Each) {
    std::array<std::uint32_t, Ahead> homes{};
    for (std::size_t k = 0; k < std::min(Count, Ahead); ++k) homes[k] = Fetch(At(k).data());
    for (std::size_t k = 0; k < Count; ++k) {
      const std::uint32_t home = homes[k % Ahead];
      if (k + Ahead < Count) homes[k % Ahead] = Fetch(At(k + Ahead).data());
      Each(Checked(At(k)), home);
    }
  }
  static std::string_view Checked(std::string_view Key) {
    if (Key.size() >= static_cast<std::size_t>(MAX_KEYLEN))
      throw std::length_error("the minimal table takes keys of at most 31 bytes");
    return Key;
  }
  void InsertAt(std::string_view Key, std::uint32_t Home) {
    const std::size_t length = Key.size();
    std::uint32_t i = Home, n = 0;
    const std::uint32_t step = StepOf(Key.data());
    do {
      ++n;
      Slot &s = Slots[i];
      if (s.State == OAHTSlotState::Unoccupied) {
        std::memcpy(s.Key, Key.data(), length + 1);
        s.Data = const_cast<char *>(Key.data());
        s.State = OAHTSlotState::Occupied;
        s.Probes = static_cast<std::int32_t>(n);
        break;
      }
      if (std::memcmp(s.Key, Key.data(), length + 1) == 0) {
        s.Probes = static_cast<std::int32_t>(n);
        break;
      }
      i = After(i, step);
    } while (i != Home);
    TotalProbes += n;
  }
  bool FindAt(std::string_view Key, std::uint32_t Home) {
    const std::size_t length = Key.size();
    std::uint32_t i = Home, n = 0;
    const std::uint32_t step = StepOf(Key.data());
    bool found = false;
    do {
      ++n;
      Slot &s = Slots[i];
      if (s.State == OAHTSlotState::Unoccupied) break;
      if (std::memcmp(s.Key, Key.data(), length + 1) == 0) {
        s.Probes = static_cast<std::int32_t>(n);
        found = true;
        break;
      }
      i = After(i, step);
    } while (i != Home);
    TotalProbes += n;
    return found;
  }
  std::uint32_t HomeOf(const char *Key) const {
    std::uint32_t home = PrimaryFunc(Key, SlotCount);
    if (home >= SlotCount) home %= SlotCount;
    return home;
  }
  std::uint32_t Fetch(const char *Key) const {
    const std::uint32_t home = HomeOf(Key);
    // A slot may straddle two cache lines.
    __builtin_prefetch(&Slots[home]);
    __builtin_prefetch(&Slots[home].Probes);
    return home;
  }
  std::uint32_t StepOf(const char *Key) const {
    if (SecondaryFunc == nullptr) return 1;
    std::uint32_t step = SecondaryFunc(Key, SlotCount - 1) + 1;
    if (step >= SlotCount) step %= SlotCount;
    return step == 0 ? 1 : step;
  }
  std::uint32_t After(std::uint32_t I, std::uint32_t Step) const noexcept {
    const std::uint64_t next = static_cast<std::uint64_t>(I) + Step;
    return static_cast<std::uint32_t>(next >= SlotCount ? next - SlotCount : next);
  }

  std::uint32_t SlotCount;
  HashFunction PrimaryFunc;
  HashFunction SecondaryFunc;
  Slot *Slots = nullptr;
  std::uint64_t TotalProbes = 0;
};
