#pragma once
// What the table's tests share: a table written out slot by slot, its
// counters in a line, and a small generator whose seeds replay anywhere.

#include "core/OAHashTable.h"

#include <cstdint>
#include <string>

// "2: a (1)" is an occupied slot 2 holding a with probe count 1, "2: ~a (1)"
// the same slot after removal under Mark (the key text stays); empty slots
// are left out.
inline std::string Slots(const OAHashTable<char *> &T) {
  std::string out;
  const OAHTSlot<char *> *slots = T.GetTable();
  for (std::uint32_t i = 0; i < T.GetStats().TableSize; ++i) {
    if (slots[i].State == OAHTSlotState::Unoccupied) continue;
    if (!out.empty()) out += ", ";
    out += std::to_string(i) + ": " + (slots[i].State == OAHTSlotState::Deleted ? "~" : "") +
           slots[i].Key + " (" + std::to_string(slots[i].Probes) + ")";
  }
  return out;
}

inline std::string Stats(const OAHashTable<char *> &T) {
  const OAHTCounters c = T.GetStats();
  return "size " + std::to_string(c.TableSize) + ", count " + std::to_string(c.Count) +
         ", probes " + std::to_string(c.Probes) + ", expansions " + std::to_string(c.Expansions);
}

// Small deterministic generator, so a failing seed replays the same anywhere.
struct Rng {
  std::uint64_t State;
  std::uint32_t Next(std::uint32_t Bound) {
    State = State * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>((State >> 33) % Bound);
  }
};
