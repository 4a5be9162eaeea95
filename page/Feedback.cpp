/*
 * Words the status bar's sentences by comparing a table before an operation with the same table
 * after it. An OperationNote must be constructed before the operation runs: its constructor
 * records the table's size, the key's slot and, for a deletion, the keys that may move. Text then
 * searches the table as it has become and picks the sentence from the two slots, old and new, and
 * not from a result the operation returned. The free functions below word events of the whole
 * table from its current state or from counts the caller took, and share the singular and plural
 * helpers.
 */
#include "page/Feedback.h"

#include "page/PageText.h"
#include "page/ProbeTally.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace page {

namespace {

std::string Probes(std::size_t Count) {
  return std::to_string(Count) + (Count == 1 ? " probe" : " probes");
}

std::string Slots(std::uint32_t Count) {
  return std::to_string(Count) + (Count == 1 ? " slot" : " slots");
}

std::string Keys(std::uint32_t Count) {
  return std::to_string(Count) + (Count == 1 ? " key" : " keys");
}

std::string Quoted(const std::string &Key) { return "'" + Key + "'"; }

std::uint32_t SizeOf(const PageState &State) noexcept {
  return State.CurrentTable ? State.CurrentTable->GetStats().TableSize : 0;
}

// The slot of Key now; none when it is absent or cannot be hashed.
std::optional<std::uint32_t> SlotNow(const PageState &State, const std::string &Key) {
  try {
    if (const auto slot = SlotOfKey(State, Key)) return static_cast<std::uint32_t>(*slot);
  } catch (...) {
  }
  // Reached for an absent key and for a lookup that threw; callers word both as absent.
  return std::nullopt;
}

// Pack moves many keys only in long clusters; the status bar names the first few.
constexpr std::size_t MovesNamed = 3;

}  // namespace

// Each early return leaves a note that Text can still word: the members start out as for a
// hashable key that is not in the table, with size 0 when there is no table.
OperationNote::OperationNote(const PageState &State, KeyOperation Kind, std::string_view Typed)
    : Operation(Kind), Key(Typed.substr(0, MAX_KEYLEN - 1)), SizeBefore(SizeOf(State)) {
  if (!State.CurrentTable) return;
  const PageTable &table = *State.CurrentTable;
  std::optional<OAHTProbePath> path;
  try {
    path = table.ProbePath(this->Key.c_str());
  } catch (...) {
    // The probe path could not be computed, so there is no slot to record. Text reports this
    // before it looks at slots or probes.
    Hashable = false;
    return;
  }
  // A path that ends at the key has the key's own slot as its last entry; with any other end
  // SlotBefore stays empty, which means absent.
  if (path->End == OAHTProbeEnd::Key) SlotBefore = path->Slots.back();
  if (Operation != KeyOperation::Delete || !SlotBefore) return;
  const PageSlot *slots = table.GetTable();
  for (const std::uint32_t slot : SlotsReachedBy(table, *path, true)) {
    // The key's own slot is skipped because that key is about to go, and slots without a key have
    // nothing that could move.
    if (slot == *SlotBefore || slots[slot].State != OAHTSlotState::Occupied) continue;
    // The bounded length keeps the read inside the slot's array even if no terminator is found
    // there. The key is copied because the deletion may overwrite the slot.
    Behind.push_back({slot, std::string(slots[slot].Key, strnlen(slots[slot].Key, MAX_KEYLEN))});
  }
}

std::string OperationNote::Text(const PageState &State) const {
  const std::string key = Quoted(Key);
  const char *const verb = Operation == KeyOperation::Add    ? " not added"
                           : Operation == KeyOperation::Find ? " not found"
                                                             : " not deleted";
  if (!State.CurrentTable) return key + verb + ": the table is gone.";
  if (!Hashable) return key + verb + ": the hash function cannot read it.";

  const std::string probes = Probes(State.LastProbePath.size());
  const std::uint32_t size = SizeOf(State);
  const std::optional<std::uint32_t> slot = SlotNow(State, Key);
  switch (Operation) {
    case KeyOperation::Add: {
      // Growth is told ahead of each outcome of an Add, since the size can have changed even when
      // the key did not go in.
      const std::string grew = size != SizeBefore ? GrewText(SizeBefore, size) + " " : "";
      // Present before and after means a duplicate. The slot named is the current one, because a
      // table that grew may hold the key elsewhere.
      if (SlotBefore && slot)
        return grew + key + " not added: it is already at slot " + std::to_string(*slot) +
               ", found after " + probes + ".";
      if (!slot) return grew + key + verb + ".";
      return grew + "Added " + key + " at slot " + std::to_string(*slot) + " after " + probes + ".";
    }
    case KeyOperation::Find:
      if (!slot) return key + verb + " after " + probes + ".";
      return "Found " + key + " at slot " + std::to_string(*slot) + " after " + probes + ".";
    case KeyOperation::Delete: {
      if (!SlotBefore) return key + verb + ": not found after " + probes + ".";
      // Still found after the deletion, so the removal did not take effect.
      if (slot) return key + verb + ".";
      std::string text = "Deleted " + key + " from slot " + std::to_string(*SlotBefore);
      // SlotBefore was taken before the operation, so it is checked against the present size
      // before it serves as an index.
      if (*SlotBefore < size &&
          State.CurrentTable->GetTable()[*SlotBefore].State == OAHTSlotState::Deleted)
        text += "; the slot is marked deleted";
      return text + MovesText(State) + ".";
    }
  }
  return {};
}

// Keys of the cluster that a Pack deletion put back in other slots.
std::string OperationNote::MovesText(const PageState &State) const {
  // After a change of size the old and new slot numbers cannot be compared, so no moves are told.
  // Behind has entries only for a deletion whose key was found, so past this line SlotBefore is
  // set and the recorded slots are in range.
  if (Behind.empty() || SizeOf(State) != SizeBefore) return {};
  // The keys move only among the slots they were in and the one freed.
  std::map<std::string, std::uint32_t> now;
  const PageSlot *slots = State.CurrentTable->GetTable();
  const auto look = [&](std::uint32_t Slot) {
    if (slots[Slot].State == OAHTSlotState::Occupied)
      now.emplace(std::string(slots[Slot].Key, strnlen(slots[Slot].Key, MAX_KEYLEN)), Slot);
  };
  look(*SlotBefore);
  for (const KeyAt &k : Behind) look(k.Slot);

  std::string named;
  std::size_t moved = 0;
  for (const KeyAt &k : Behind) {
    auto it = now.find(k.Key);
    // A key not seen in the slots looked at gets a full search; if that fails too, it is left out
    // of the count.
    const std::optional<std::uint32_t> to =
        it != now.end() ? std::optional<std::uint32_t>(it->second) : SlotNow(State, k.Key);
    if (!to || *to == k.Slot) continue;
    // Every move is counted but only the first three are named: five moves give three names and
    // then "and 2 keys more".
    if (++moved <= MovesNamed) {
      named += moved == 1 ? "" : ", ";
      named += Quoted(k.Key) + " " + std::to_string(k.Slot) + " \u2192 " + std::to_string(*to);
    }
  }
  if (moved == 0) return {};
  std::string text = "; Pack moved " + named;
  if (moved > MovesNamed)
    text += " and " + Keys(static_cast<std::uint32_t>(moved - MovesNamed)) + " more";
  return text;
}

void OperationNote::Show(const PageState &State, PageView &View) {
  if (Shown) return;
  // Set before the text is built, so that a call that throws halfway is not followed by a second
  // try.
  Shown = true;
  View.ShowOperation(Text(State));
}

std::string HashName(HashFunction Function) { return FunctionName(Function); }

std::string CreatedText(const PageState &State, bool Pack) {
  if (!State.CurrentTable) return {};
  const OAHTSettings<char *> &settings = State.CurrentTable->GetSettings();
  // A secondary function decides first; the quadratic setting matters only without one.
  std::string probing =
      State.CurrentSecondary != nullptr
          ? "double hashing (" + HashName(State.CurrentSecondary) + " steps)"
          : (settings.QuadraticProbing ? "quadratic probing" : "linear probing");
  if (settings.RobinHood) probing += " with Robin Hood insertion";
  return "Table created: " + Slots(SizeOf(State)) + ", " + probing + ", " +
         HashName(State.CurrentPrimary) + ", " + (Pack ? "Pack." : "Mark.");
}

std::string ClearedText(const PageState &State) {
  return "Table cleared: all " + Slots(SizeOf(State)) + " empty.";
}

std::string GrewText(std::uint32_t From, std::uint32_t To) {
  return "Table grew from " + std::to_string(From) + " to " + Slots(To) + ".";
}

std::string PaletteAddedText(std::size_t Selected, std::uint32_t Added, std::uint32_t SizeBefore,
                             std::uint32_t SizeAfter) {
  std::string text = "Added ";
  // With 3 keys selected and 2 added this reads "Added 2 of 3 keys from the palette."; when the
  // numbers agree, just "Added 3 keys". The plural follows the number printed last.
  if (Added != Selected) text += std::to_string(Added) + " of ";
  text += Keys(Added != Selected ? static_cast<std::uint32_t>(Selected) : Added);
  text += " from the palette.";
  if (SizeAfter != SizeBefore) {
    text += ' ';
    text += GrewText(SizeBefore, SizeAfter);
  }
  return text;
}

std::string EntriesDeletedText(std::uint32_t Deleted) {
  return "Deleted " + Keys(Deleted) + " of the selected lines.";
}

std::string AdoptedText(const PageState &State) {
  if (!State.CurrentTable) return {};
  const OAHTCounters c = State.CurrentTable->GetStats();
  return "The distribution test's last table: " + Slots(c.TableSize) + ", " + Keys(c.Count) + ", " +
         HashName(c.PrimaryHashFunc) + ".";
}

}  // namespace page
