/*
 * Turns the reports a table makes during one operation into a list of steps, each with a sentence
 * and a line of pseudocode to highlight. A probe cannot be worded when it is reported, because its
 * sentence tells what came of it; Examined therefore parks it in Last, and the next report has
 * Settle word it. Begin opens an operation and Finish words the probe still waiting at its end.
 * Key, In, Probes, Free and SearchBegin describe the search under way, and NewSearch resets them
 * whenever another key starts its walk.
 */
#include "page/StepRecording.h"

#include <utility>

namespace page {

namespace {

std::string Quoted(std::string_view Key) {
  std::string quoted;
  quoted.reserve(Key.size() + 2);
  quoted += '\'';
  quoted += Key;
  quoted += '\'';
  return quoted;
}

std::string NextRule(Probing Walk) {
  switch (Walk) {
    case Probing::Linear:
      return "# next = slot + 1 mod size";
    case Probing::Double:
      return "# next = slot + step mod size";
    case Probing::Quadratic:
      break;
  }
  return "# i-th = home + i*i mod size";
}

std::string SequenceLine(Probing Walk) { return "  for slot in key's sequence:   " + NextRule(Walk); }

// Robin Hood's searches know each slot's place c on the key's sequence.
std::string CountedSequenceLine(Probing Walk) {
  return "  for slot in key's sequence (c = 1, 2, ...):   " + NextRule(Walk);
}

// PseudocodeLines keeps Grow away from here, as growth reads the same with or without Robin Hood,
// so the empty list at the end is not reached through it.
std::vector<std::string> RobinHoodLines(Pseudocode Code, Probing Walk) {
  switch (Code) {
    case Pseudocode::Insert:
      return {"insert(key):   # Robin Hood",
              "  if (count + 1) / size > max load: grow()",
              CountedSequenceLine(Walk),
              "    if slot holds key: fail: the key already exists",
              "    if slot is empty: stop the search",
              "    if slot holds a key with count < c: stop the search",
              "  place = first slot met that is free or has count < c",
              "  while place holds a key:",
              "    swap (key, c) with the key and count in place",
              "    walk on from the evicted key's next slot, c = its count + 1,",
              "      to a slot that is free or has count < c: place = it",
              "  store key in place with count c; count = count + 1"};
    case Pseudocode::Find:
      return {"find(key):   # Robin Hood",
              CountedSequenceLine(Walk),
              "    if slot is empty: fail: the key is not in the table",
              "    if slot holds key: return slot",
              "    if slot holds a key with count < c:",
              "      fail: the key cannot lie further on",
              "    # deleted, or a key as far from its home: go on",
              "  fail: the key is not in the table"};
    case Pseudocode::DeleteMark:
      return {"delete(key):   # Mark, Robin Hood",
              CountedSequenceLine(Walk),
              "    if slot is empty: fail: the key is not in the table",
              "    if slot holds key:",
              "      mark slot deleted; count = count - 1; return",
              "    if slot holds a key with count < c:",
              "      fail: the key cannot lie further on",
              "    # deleted, or a key as far from its home: go on",
              "  fail: the key is not in the table"};
    case Pseudocode::DeletePack:
      return {"delete(key):   # Pack, Robin Hood: backward shift",
              CountedSequenceLine(Walk),
              "    if slot is empty: fail: the key is not in the table",
              "    if slot holds a key with count < c: fail: not in the table",
              "    if slot holds key: stop the search",
              "  empty slot; count = count - 1",
              "  next = slot + 1 mod size",
              "  while next holds a key with count > 1:",
              "    move it back into slot, its count - 1",
              "    empty next; slot = next; next = next + 1 mod size"};
    case Pseudocode::Grow:
      break;
  }
  return {};
}

}  // namespace

std::vector<std::string> PseudocodeLines(Pseudocode Code, Probing Walk, bool RobinHood) {
  if (RobinHood && Code != Pseudocode::Grow) return RobinHoodLines(Code, Walk);
  switch (Code) {
    case Pseudocode::Insert:
      return {"insert(key):",
              "  if (count + 1) / size > max load: grow()",
              "  free = none",
              SequenceLine(Walk),
              "    if slot is empty:",
              "      if free is none: free = slot",
              "      stop the search",
              "    else if slot is deleted:",
              "      if free is none: free = slot",
              "    else if slot holds key:",
              "      fail: the key already exists",
              "  if free is none: fail: no free slot",
              "  store key in free; count = count + 1"};
    case Pseudocode::Find:
      return {"find(key):",
              SequenceLine(Walk),
              "    if slot is empty:",
              "      fail: the key is not in the table",
              "    if slot holds key:",
              "      return slot",
              "    # deleted, or another key: go on",
              "  fail: the key is not in the table"};
    case Pseudocode::DeleteMark:
      return {"delete(key):   # Mark",
              SequenceLine(Walk),
              "    if slot is empty:",
              "      fail: the key is not in the table",
              "    if slot holds key:",
              "      mark slot deleted; count = count - 1",
              "      return",
              "    # deleted, or another key: go on",
              "  fail: the key is not in the table"};
    case Pseudocode::DeletePack:
      return {"delete(key):   # Pack",
              SequenceLine(Walk),
              "    if slot is empty:",
              "      fail: the key is not in the table",
              "    if slot holds key: stop the search",
              "  if no slot held key: fail: not in the table",
              "  empty slot; count = count - 1",
              "  next = slot + 1 mod size",
              "  while next holds a key:",
              "    take its key out; count = count - 1",
              "    insert(key) again",
              "    next = next + 1 mod size"};
    case Pseudocode::Grow:
      return {"grow():",
              "  new size = least prime >= size * growth factor",
              "  old = slots; slots = new size empty slots; count = 0",
              "  for each occupied slot of old, in order:",
              "    insert(its key) into the new slots",
              "  # on a failure the old slots come back"};
  }
  return {};
}

// Collects the slots probed by the search that step Index belongs to, up to and including that
// step. Steps that are no probes, such as swaps and announcements, are passed over. So are probes
// made at another table size: after a failed growth the closing step has the old size again, while
// the search before it ran in the larger table, where slot numbers mean other places.
std::vector<std::uint32_t> Recording::PathTo(std::size_t Index) const {
  std::vector<std::uint32_t> path;
  if (Index >= Steps.size()) return path;
  const Step &at = Steps[Index];
  for (std::size_t j = at.PathBegin; j <= Index; ++j)
    if (Steps[j].Probe && Steps[j].Slot && Steps[j].TableSize == at.TableSize)
      path.push_back(*Steps[j].Slot);
  return path;
}

// Current counts from 0 and must be below Steps.size() unless the recording is empty.
std::string Recording::Caption() const {
  if (Steps.empty()) return {};
  std::string text = "Step " + std::to_string(Current + 1) + " of " +
                     std::to_string(Steps.size()) + ": " + Steps[Current].Sentence;
  // Said on the last recorded step alone, where a reader would otherwise take the cut for the end
  // of the operation.
  if (Cut && Current + 1 == Steps.size())
    text += " The recording stops here: the operation took more than " +
            std::to_string(MostRecordedSteps) + " steps.";
  return text;
}

StepRecorder::StepRecorder(Recording &Into, std::uint32_t TableSize, Probing Sequence,
                           std::size_t Limit)
    : Steps(Into), Most(Limit), Walk(Sequence), Size(TableSize) {}

StepRecorder::StepRecorder(Recording &Into, std::uint32_t TableSize, Probing Sequence,
                           bool RobinHood, std::function<std::uint32_t(std::uint32_t)> Counts,
                           std::size_t Limit)
    : Steps(Into),
      Most(Limit),
      Walk(Sequence),
      Robin(RobinHood),
      CountAt(std::move(Counts)),
      Size(TableSize) {}

void StepRecorder::Add(std::string Sentence, Pseudocode Code, int Line,
                       std::optional<std::uint32_t> Slot, bool Probe) {
  // At the limit the step is dropped and the recording marked as cut, but the recorder's own state
  // goes on following the operation.
  if (Steps.Steps.size() >= Most) {
    Steps.Cut = true;
    return;
  }
  // Size and SearchBegin are stamped on the step as they are now, so a caller that changes either
  // must do so before Add if this step is to carry the new value.
  Steps.Steps.push_back({std::move(Sentence), Code, Line, Slot, Size, Probe, SearchBegin});
}

// Only growth has a listing of its own to switch to. Pack's re-insertions and evicted keys stay in
// the listing of the operation, which has lines for them.
Pseudocode StepRecorder::CodeNow() const noexcept {
  return In == Context::Growth ? Pseudocode::Grow : Operation;
}

int StepRecorder::LineFor(OAHTSeen Seen, bool Ended, bool Placing, bool FirstFree,
                          bool Stop) const noexcept {
  // The context is asked before the operation: a key going in again during a growth, a pack or a
  // swap is not the operation's own search, so that search's lines would not fit it.
  if (In == Context::Growth) return 5;
  if (In == Context::PackAgain) return 11;
  if (In == Context::Displaced) return Placing ? 12 : 11;
  if (Robin) {
    const bool stop = Stop && Ended;
    switch (Operation) {
      case Pseudocode::Insert:
        if (Seen == OAHTSeen::Key) return 4;
        if (Placing) return 12;
        if (Seen == OAHTSeen::Empty) return 5;
        if (Seen == OAHTSeen::Deleted) return 3;
        return Ended && !stop ? 7 : 6;
      case Pseudocode::Find:
        if (Seen == OAHTSeen::Empty) return 3;
        if (Seen == OAHTSeen::Key) return 4;
        return stop ? 6 : (Ended ? 8 : 7);
      case Pseudocode::DeleteMark:
        if (Seen == OAHTSeen::Empty) return 3;
        if (Seen == OAHTSeen::Key) return 5;
        return stop ? 7 : (Ended ? 9 : 8);
      case Pseudocode::DeletePack:
        if (Seen == OAHTSeen::Empty) return 3;
        if (Seen == OAHTSeen::Key) return 6;
        return stop ? 4 : 5;
      case Pseudocode::Grow:
        break;
    }
    return 5;
  }
  const bool other = Seen == OAHTSeen::OtherKey || Seen == OAHTSeen::Deleted;
  switch (Operation) {
    case Pseudocode::Insert:
      if (Ended && other) return Placing ? 13 : 12;
      if (Seen == OAHTSeen::Empty) return Placing ? 13 : 7;
      if (Seen == OAHTSeen::Deleted) return FirstFree ? 9 : 8;
      return Seen == OAHTSeen::Key ? 11 : 10;
    case Pseudocode::Find:
      if (Seen == OAHTSeen::Empty) return 4;
      if (Seen == OAHTSeen::Key) return 6;
      return Ended ? 8 : 7;
    case Pseudocode::DeleteMark:
      if (Seen == OAHTSeen::Empty) return 4;
      if (Seen == OAHTSeen::Key) return 6;
      return Ended ? 9 : 8;
    case Pseudocode::DeletePack:
      if (Seen == OAHTSeen::Empty) return 4;
      if (Seen == OAHTSeen::Key) return 7;
      return Ended ? 6 : 5;
    case Pseudocode::Grow:
      break;
  }
  return 5;
}

// Words the parked probe from what followed it. Next is the slot examined after it, PlacedAt the
// slot its key went into, MarkedAway whether a removed key's slot was marked (true) or emptied
// (false), and Displacing says that the key takes this slot from another. With nothing parked it
// does nothing, so each report can call it first.
void StepRecorder::Settle(std::optional<std::uint32_t> Next, std::optional<std::uint32_t> PlacedAt,
                          std::optional<bool> MarkedAway, bool Displacing) {
  if (!Last) return;
  const Pending p = std::move(*Last);
  // Cleared before the sentence is built: if that throws, the next report will not word the same
  // probe again.
  Last.reset();
  const std::string key = Quoted(Key);
  const bool nearer = Nearer(p);
  // A re-insertion knows its key is not there: only its place is news.
  const bool again = In != Context::Operation;
  std::string s = "Probe " + std::to_string(p.Number) + ": slot " + std::to_string(p.Slot);
  if (p.Number == 1 && !HomeFormula.empty()) s += " (home: " + HomeFormula + ")";
  switch (p.Seen) {
    case OAHTSeen::OtherKey:
      s += " holds " + Quoted(p.SlotKey);
      if (Robin) s += " (count " + std::to_string(p.Count) + ")";
      if (!nearer || Next) s += ", not " + key;
      break;
    case OAHTSeen::Key:
      s += " holds " + key;
      break;
    case OAHTSeen::Deleted:
      s += " is deleted";
      // p.Free is what was remembered before this probe, so the phrase appears for the first
      // deleted slot of a search and not for later ones. It is also left out when the key goes
      // into this very slot, as the ending says so.
      if (!p.Free && PlacedAt != p.Slot && (Operation == Pseudocode::Insert || again))
        s += ", the first free slot for " + key;
      break;
    case OAHTSeen::Empty:
      s += " is empty";
      break;
  }
  const bool firstFree = p.Seen == OAHTSeen::Deleted && !p.Free;
  if (Next) {
    // The distance is worked out backwards from the two slots, in 64 bits so that the sum cannot
    // overflow. With size 11, going from slot 8 to slot 2 gives (2 + 11 - 8) % 11 = 5; as 8 + 5
    // reaches 11, the text reads "(8 + 5) mod 11 = 2".
    const std::uint64_t d = (static_cast<std::uint64_t>(*Next) + Size - p.Slot) % Size;
    const bool wraps = p.Slot + d >= Size;
    s += "; next slot ";
    if (wraps) s += '(';
    s += std::to_string(p.Slot);
    s += " + ";
    s += std::to_string(d);
    if (wraps) {
      s += ") mod ";
      s += std::to_string(Size);
    }
    s += " = ";
    s += std::to_string(*Next);
    if (!StepFormula.empty()) s += " (step: " + StepFormula + ")";
    s += '.';
  } else if (Displacing || nearer) {
    // Completes the "(count 1)" written above into, say, "(count 1), less than 3". Then comes the
    // consequence: the key takes the slot, goes into an earlier one, or is known to be absent.
    s += ", less than " + std::to_string(p.Number) + ": ";
    if (Displacing)
      s += key + " takes its place.";
    else if (PlacedAt)
      s += "the search stops; " + (again ? key : std::string("it")) + " goes into slot " +
           std::to_string(*PlacedAt) + ", the first slot it may take.";
    else
      s += key + " cannot lie further on, so it is not in the table.";
  } else if (p.Seen == OAHTSeen::Key) {
    // MarkedAway is set just by Removed, so without it meeting the key means a find that succeeded
    // or an insert that found a duplicate.
    if (MarkedAway)
      s += *MarkedAway ? ": marked deleted." : ": emptied.";
    else
      s += Operation == Pseudocode::Find && !again ? ": found."
                                                   : ": the key is already in the table.";
  } else if (PlacedAt && *PlacedAt == p.Slot) {
    // An empty slot proves that the key is absent. A deleted one does not, and for a re-insertion
    // the absence is no news.
    if (p.Seen == OAHTSeen::Empty && !again) s += ", so " + key + " is not in the table";
    s += ": " + (again ? key : std::string("it")) + " goes into slot " + std::to_string(p.Slot) + ".";
  } else {
    // The key did not go into the probed slot: either an empty slot ended the search or the whole
    // sequence was walked. A slot remembered on the way may still take the key.
    if (p.Seen == OAHTSeen::Empty)
      s += again ? "" : ", so " + key + " is not in the table";
    else
      s += "; the sequence is back home";
    const std::string it = again ? key : std::string("it");
    if (PlacedAt)
      s += ": " + it + " goes into slot " + std::to_string(*PlacedAt) + ", the first " +
           (Robin ? "slot it may take." : "deleted slot met.");
    else if (p.Seen == OAHTSeen::Empty)
      s += ".";
    else
      s += (Operation == Pseudocode::Insert || again) ? ": no free slot for " + key + "."
                                                      : ": " + key + " is not in the table.";
  }
  Add(std::move(s), CodeNow(),
      LineFor(p.Seen, !Next, PlacedAt.has_value(), firstFree, nearer || Displacing), p.Slot,
      true);
}

// Call Settle before this: a probe still parked is worded with the Key and In of its own search.
// SearchBegin becomes the index of the next step to be added, which is where PathTo starts
// collecting.
void StepRecorder::NewSearch(std::string_view SearchKey, Context Where) {
  Key = SearchKey;
  In = Where;
  Probes = 0;
  SearchBegin = Steps.Steps.size();
  Free.reset();
}

// A probe left over from the operation before is settled first, while Operation and Key still
// belong to it. OperationKey keeps the typed key, because Key changes with each re-insertion and
// GrowthEnded needs the typed one again.
void StepRecorder::Begin(Pseudocode Code, std::string_view TypedKey) {
  Settle(std::nullopt, std::nullopt);
  Operation = Code;
  OperationKey = TypedKey;
  SizesBefore.clear();
  NewSearch(TypedKey, Context::Operation);
}

// A search that fails ends without a further report, so its last probe would stay unworded without
// this call.
void StepRecorder::Finish() { Settle(std::nullopt, std::nullopt); }

// The reports may not throw: a recording that runs out of memory is cut.
#define SLOTWISE_RECORDING(...) \
  try {                         \
    __VA_ARGS__;                \
  } catch (...) {               \
    Steps.Cut = true;           \
  }

// The slot examined now is the Next of the parked probe, so that one is settled before the new one
// takes its place. When a find of 'b' meets 'a' in slot 3 and then 'b' in slot 4, the second call
// words "slot 3 holds 'a', not 'b'; next slot 3 + 1 = 4", and Finish words slot 4 as found. The
// new probe takes over Free before this slot can become it, which is how Settle recognises the
// first deleted slot.
void StepRecorder::Examined(std::uint32_t Slot, OAHTSeen Seen, const char *SlotKey) noexcept {
  SLOTWISE_RECORDING({
    Settle(Slot, std::nullopt);
    const std::uint32_t count = Robin && CountAt && Seen == OAHTSeen::OtherKey ? CountAt(Slot) : 0;
    Last = Pending{Slot, Seen, SlotKey != nullptr ? SlotKey : "", ++Probes, Free, count};
    if (Seen == OAHTSeen::Deleted && !Free) Free = Slot;
  })
}

// Slot may differ from the one probed last, when the key goes back to a slot met earlier on its
// walk.
void StepRecorder::Placed(std::uint32_t Slot, const char *, std::uint32_t) noexcept {
  SLOTWISE_RECORDING(Settle(std::nullopt, Slot))
}

// The evicted key's walk follows, from its own next slot.
void StepRecorder::Displaced(std::uint32_t Slot, const char *PlacedKey, std::uint32_t Count,
                             const char *Evicted, std::uint32_t EvictedCount) noexcept {
  // If the swap happens in the slot just probed, that probe's sentence tells of it, using the
  // evicted key's count. Otherwise the probe is settled by itself and the swap is told in its own
  // step. The evicted key does not start from its home: with count 2 its next probe is number 3,
  // so Probes is set after NewSearch has zeroed it. A swap during a growth stays in the growth's
  // listing.
  SLOTWISE_RECORDING({
    const bool here = Last && Last->Slot == Slot;
    if (here) Last->Count = EvictedCount;
    if (here)
      Settle(std::nullopt, std::nullopt, std::nullopt, true);
    else
      Settle(std::nullopt, std::nullopt);
    Add("Robin Hood swap: " + Quoted(PlacedKey) + " takes slot " + std::to_string(Slot) +
            " with count " + std::to_string(Count) + "; " + Quoted(Evicted) + " (count " +
            std::to_string(EvictedCount) + ") goes on along its own sequence.",
        CodeNow(), In == Context::Growth ? 5 : 9, Slot, false);
    NewSearch(Evicted, In == Context::Growth ? Context::Growth : Context::Displaced);
    Probes = EvictedCount;
  })
}

// Marked tells the waiting probe, which found the key, whether to say "marked deleted" or
// "emptied".
void StepRecorder::Removed(std::uint32_t, const char *, bool Marked) noexcept {
  SLOTWISE_RECORDING(Settle(std::nullopt, std::nullopt, Marked))
}

void StepRecorder::PackTaken(std::uint32_t Slot, const char *TakenKey) noexcept {
  // The last probe is settled under the key it belongs to before NewSearch changes Key.
  // SearchBegin is set again after Add, so that the taken key's path starts behind the
  // announcement.
  SLOTWISE_RECORDING({
    Settle(std::nullopt, std::nullopt);
    NewSearch(TakenKey, Context::PackAgain);
    Add("Pack: " + Quoted(TakenKey) + " leaves slot " + std::to_string(Slot) +
            " and goes in again, so that it stays reachable.",
        Pseudocode::DeletePack, 10, Slot, false);
    SearchBegin = Steps.Steps.size();
  })
}

void StepRecorder::Moved(std::uint32_t From, std::uint32_t To, const char *MovedKey,
                         std::uint32_t Count) noexcept {
  // The step points at the slot the key now lies in. It is not a probe, so PathTo leaves it out.
  SLOTWISE_RECORDING({
    Settle(std::nullopt, std::nullopt);
    Add("Shift: " + Quoted(MovedKey) + " moves back from slot " + std::to_string(From) +
            " to slot " + std::to_string(To) + ", count " + std::to_string(Count) + ".",
        Pseudocode::DeletePack, 9, To, false);
  })
}

void StepRecorder::GrowthStarted(std::uint32_t OldSize, std::uint32_t NewSize) noexcept {
  // The old size goes on a stack, since a re-insertion may itself start a growth, and each
  // GrowthEnded takes one size off. Size changes before Add, so the announcement already belongs
  // to the larger table.
  SLOTWISE_RECORDING({
    Settle(std::nullopt, std::nullopt);
    SizesBefore.push_back(Size);
    Size = NewSize;
    In = Context::Growth;
    SearchBegin = Steps.Steps.size();
    Add("One more key would pass the maximum load factor: the table grows from " +
            std::to_string(OldSize) + " to " + std::to_string(NewSize) + " slots.",
        Pseudocode::Grow, 2, std::nullopt, false);
  })
}

void StepRecorder::GrowthReinsert(std::uint32_t OldSlot, const char *MovedKey) noexcept {
  // OldSlot is a number in the old table while the step carries the new size, so the slot is named
  // in the sentence and the step itself gets none.
  SLOTWISE_RECORDING({
    Settle(std::nullopt, std::nullopt);
    NewSearch(MovedKey, Context::Growth);
    Add("Re-insert " + Quoted(MovedKey) + ", from slot " + std::to_string(OldSlot) +
            " of the old table, into the new one.",
        Pseudocode::Grow, 4, std::nullopt, false);
    SearchBegin = Steps.Steps.size();
  })
}

// Closes the innermost growth. If 11 slots grow to 23 and a nested growth to 47 fails, Size
// returns to 23 and the outer growth goes on; only when the stack is empty does the operation's
// own search start again, with its probes counted from 1.
void StepRecorder::GrowthEnded(bool Grown) noexcept {
  SLOTWISE_RECORDING({
    Settle(std::nullopt, std::nullopt);
    const std::uint32_t before = SizesBefore.empty() ? Size : SizesBefore.back();
    if (!SizesBefore.empty()) SizesBefore.pop_back();
    if (!Grown) {
      // Restored before Add, so that the closing step has the size the table really keeps. After a
      // successful growth Size stays at the new value.
      Size = before;
      Add("The growth fails: the table keeps its " + std::to_string(Size) + " slots.",
          Pseudocode::Grow, 6, std::nullopt, false);
    }
    if (SizesBefore.empty())
      NewSearch(OperationKey, Operation == Pseudocode::DeletePack ? Context::PackAgain
                                                                  : Context::Operation);
    else
      In = Context::Growth;
  })
}

#undef SLOTWISE_RECORDING

}  // namespace page
