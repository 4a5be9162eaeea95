#pragma once
// "Step through": an operation on the page's table recorded as steps while it
// runs, through the table's observer, to be replayed afterwards: each examined
// slot with a sentence on what the search saw and decided, each Pack move, each
// growth and its re-insertions, and the pseudocode line that step stands on.

#include "core/OAHashTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace page {

// The pseudocode an operation shows.
enum class Pseudocode : unsigned char { Insert, Find, DeleteMark, DeletePack, Grow };

// How the table walks a key's sequence, for the pseudocode's comment on it.
enum class Probing : unsigned char { Linear, Double, Quadratic };

// The lines of an operation's pseudocode, line 1 first; RobinHood: the table
// inserts with Robin Hood's rule (and, under Pack, deletes by backward shift).
[[nodiscard]] std::vector<std::string> PseudocodeLines(Pseudocode Code, Probing Walk,
                                                       bool RobinHood = false);

struct Step {
  std::string Sentence;
  Pseudocode Code = Pseudocode::Insert;
  int Line = 1;  // 1-based, in PseudocodeLines(Code, ...)
  // The slot to mark, in a table of TableSize slots; none for a step that is
  // about no slot of that table (a growth's start, a re-insertion's origin).
  std::optional<std::uint32_t> Slot;
  std::uint32_t TableSize = 0;
  bool Probe = false;       // an examined slot: part of its search's path
  std::size_t PathBegin = 0;  // the first step of the search this step belongs to
};

// The steps of the last recorded operation, and the one the page shows.
struct Recording {
  std::vector<Step> Steps;
  std::size_t Current = 0;
  bool Cut = false;  // the operation took more steps than a recording keeps

  [[nodiscard]] bool Empty() const noexcept { return Steps.empty(); }
  [[nodiscard]] bool CanBack() const noexcept { return Current > 0; }
  [[nodiscard]] bool CanForward() const noexcept { return Current + 1 < Steps.size(); }
  void Back() noexcept {
    if (CanBack()) --Current;
  }
  void Forward() noexcept {
    if (CanForward()) ++Current;
  }
  void End() noexcept {
    if (!Steps.empty()) Current = Steps.size() - 1;
  }
  // The probe path up to step Index: the slots its search examined so far.
  [[nodiscard]] std::vector<std::uint32_t> PathTo(std::size_t Index) const;
  // "Step 3 of 7: ..." for the current step; empty without steps.
  [[nodiscard]] std::string Caption() const;
};

// Steps kept of one operation; a fill of millions of keys stops recording here.
inline constexpr std::size_t MostRecordedSteps = 100000;

// Writes the table's reports into a Recording. Begin each key operation (a
// fill or a palette add has one per key); Finish after the last.
class StepRecorder final : public OAHTObserver {
 public:
  // CountAt, under Robin Hood, reads the probe count of a slot of the table
  // as it is when a slot is reported.
  StepRecorder(Recording &Into, std::uint32_t TableSize, Probing Walk,
               std::size_t Most = MostRecordedSteps);
  StepRecorder(Recording &Into, std::uint32_t TableSize, Probing Walk, bool RobinHood,
               std::function<std::uint32_t(std::uint32_t)> CountAt,
               std::size_t Most = MostRecordedSteps);

  void Begin(Pseudocode Code, std::string_view Key);
  void Finish();
  // The formulas the table hashes with, named in the sentences: the first
  // probe's home and each move's step. Empty: a catalogue function.
  void NameFormulas(std::string Home, std::string Step) {
    HomeFormula = std::move(Home);
    StepFormula = std::move(Step);
  }

  void Examined(std::uint32_t Slot, OAHTSeen Seen, const char *SlotKey) noexcept override;
  void Placed(std::uint32_t Slot, const char *Key, std::uint32_t Probes) noexcept override;
  void Displaced(std::uint32_t Slot, const char *Key, std::uint32_t Probes, const char *Evicted,
                 std::uint32_t EvictedProbes) noexcept override;
  void Removed(std::uint32_t Slot, const char *Key, bool Marked) noexcept override;
  void PackTaken(std::uint32_t Slot, const char *Key) noexcept override;
  void Moved(std::uint32_t From, std::uint32_t To, const char *Key,
             std::uint32_t Probes) noexcept override;
  void GrowthStarted(std::uint32_t OldSize, std::uint32_t NewSize) noexcept override;
  void GrowthReinsert(std::uint32_t OldSlot, const char *Key) noexcept override;
  void GrowthEnded(bool Grown) noexcept override;

 private:
  // What a search's last examined slot showed, until the next report tells
  // how its sentence ends.
  struct Pending {
    std::uint32_t Slot;
    OAHTSeen Seen;
    std::string SlotKey;
    std::uint32_t Number;
    std::optional<std::uint32_t> Free;  // the first deleted slot met before it
    std::uint32_t Count;  // Robin Hood: the probe count of the slot's key
  };
  // Where a search runs: the operation's own, a Pack's re-insertion, a
  // growth's, or the walk of a key Robin Hood displaced.
  enum class Context : unsigned char { Operation, PackAgain, Growth, Displaced };

  void Add(std::string Sentence, Pseudocode Code, int Line, std::optional<std::uint32_t> Slot,
           bool Probe);
  // Ends the pending sentence: Next is the slot the search goes on to, or none
  // when the search ended there; Placed is where its key went, if it did.
  // Displacing: Robin Hood takes the slot for the key (its swap follows).
  void Settle(std::optional<std::uint32_t> Next, std::optional<std::uint32_t> PlacedAt,
              std::optional<bool> MarkedAway = std::nullopt, bool Displacing = false);
  void NewSearch(std::string_view Key, Context In);
  [[nodiscard]] Pseudocode CodeNow() const noexcept;
  [[nodiscard]] int LineFor(OAHTSeen Seen, bool Ended, bool Placing, bool FirstFree,
                            bool Stop) const noexcept;

  [[nodiscard]] bool Nearer(const Pending &P) const noexcept {
    return Robin && P.Seen == OAHTSeen::OtherKey && P.Count < P.Number;
  }

  Recording &Steps;
  std::size_t Most;
  Probing Walk;
  bool Robin = false;
  std::function<std::uint32_t(std::uint32_t)> CountAt;
  std::uint32_t Size;
  std::vector<std::uint32_t> SizesBefore;  // of the growths in progress
  Pseudocode Operation = Pseudocode::Insert;
  std::string OperationKey;
  std::string Key;  // the key the current search is for
  std::string HomeFormula, StepFormula;
  Context In = Context::Operation;
  std::uint32_t Probes = 0;  // of the current search
  std::size_t SearchBegin = 0;
  std::optional<std::uint32_t> Free;
  std::optional<Pending> Last;
};

}  // namespace page
