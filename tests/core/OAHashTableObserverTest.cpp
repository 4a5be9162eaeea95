// The steps a table reports to its observer, written out as text, one operation
// at a time. SimpleHash on one-letter keys: a key's home is its character code
// mod the size ('a' 97, 'h' 104 and 'o' 111 all start at slot 6 of 7).

#include "core/OAHashTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using Table = OAHashTable<int>;

class TextObserver : public OAHTObserver {
 public:
  std::string Log;
  std::uint64_t Examinations = 0;

  void Examined(std::uint32_t Slot, OAHTSeen Seen, const char *SlotKey) noexcept override {
    ++Examinations;
    static constexpr const char *Names[] = {"empty", "deleted", "other ", "key "};
    Add("examine " + std::to_string(Slot) + " " + Names[static_cast<int>(Seen)] +
        (SlotKey != nullptr ? SlotKey : ""));
  }
  void Placed(std::uint32_t Slot, const char *Key, std::uint32_t Probes) noexcept override {
    Add("place " + std::to_string(Slot) + " " + Key + " (" + std::to_string(Probes) + ")");
  }
  void Removed(std::uint32_t Slot, const char *Key, bool Marked) noexcept override {
    Add("remove " + std::to_string(Slot) + " " + Key + (Marked ? " marked" : " emptied"));
  }
  void PackTaken(std::uint32_t Slot, const char *Key) noexcept override {
    Add("take " + std::to_string(Slot) + " " + Key);
  }
  void GrowthStarted(std::uint32_t OldSize, std::uint32_t NewSize) noexcept override {
    Add("grow " + std::to_string(OldSize) + " to " + std::to_string(NewSize));
  }
  void GrowthReinsert(std::uint32_t OldSlot, const char *Key) noexcept override {
    Add("reinsert " + std::to_string(OldSlot) + " " + Key);
  }
  void GrowthEnded(bool Grown) noexcept override { Add(Grown ? "grown" : "growth undone"); }

 private:
  void Add(const std::string &Line) {
    if (!Log.empty()) Log += ", ";
    Log += Line;
  }
};

// "+k" inserts k, "?k" finds it, "-k" removes it; a table error is logged.
void Play(Table &T, const std::string &Ops, TextObserver *Log) {
  std::istringstream in(Ops);
  std::string op;
  while (in >> op) {
    const std::string key = op.substr(1);
    try {
      if (op[0] == '+') T.Insert(key.c_str(), 0);
      if (op[0] == '?') (void)T.Find(key.c_str());
      if (op[0] == '-') T.Remove(key.c_str());
    } catch (...) {
      if (Log != nullptr) Log->Log += ", throws";
    }
  }
}

struct ObserverCase {
  const char *Name;
  std::int32_t Size;
  DeletionPolicy Policy;
  const char *Setup;  // run without an observer
  const char *Op;     // run with one
  const char *Steps;
};

TEST(OAHashTableObserver, ReportsEachStepOfAnOperation) {
  const ObserverCase cases[] = {
      {"collision walks on", 7, DeletionPolicy::Mark, "+a", "+h",
       "examine 6 other a, examine 0 empty, place 0 h (2)"},
      {"duplicate stops at the key", 7, DeletionPolicy::Mark, "+a", "+a",
       "examine 6 key a, throws"},
      {"find passes a tombstone", 7, DeletionPolicy::Mark, "+a +h -a", "?h",
       "examine 6 deleted, examine 0 key h"},
      {"miss ends at an empty slot", 7, DeletionPolicy::Mark, "+a", "?h",
       "examine 6 other a, examine 0 empty, throws"},
      {"insert reuses the first tombstone", 7, DeletionPolicy::Mark, "+a +h -a", "+o",
       "examine 6 deleted, examine 0 other h, examine 1 empty, place 6 o (3)"},
      {"remove under Mark", 7, DeletionPolicy::Mark, "+a", "-a",
       "examine 6 key a, remove 6 a marked"},
      // A Pack that skipped its report would hide the keys moving up behind the gap.
      {"Pack re-inserts the cluster behind the gap", 7, DeletionPolicy::Pack, "+a +h +o", "-a",
       "examine 6 key a, remove 6 a emptied, take 0 h, examine 6 empty, place 6 h (1), "
       "take 1 o, examine 6 other h, examine 0 empty, place 0 o (2)"},
      // 3 slots at load 0.8: the third key grows the table to 7 before its own search.
      {"growth re-inserts on the new array", 3, DeletionPolicy::Mark, "+a +b", "+c",
       "grow 3 to 7, reinsert 1 a, examine 6 empty, place 6 a (1), reinsert 2 b, "
       "examine 0 empty, place 0 b (1), grown, examine 1 empty, place 1 c (1)"},
  };
  for (const ObserverCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Table table(OAHTSettings<int>(c.Size, SimpleHash, nullptr, 0.8, 2.0, c.Policy, nullptr));
    Play(table, c.Setup, nullptr);
    TextObserver log;
    table.SetObserver(&log);
    const std::uint64_t probesBefore = table.GetStats().Probes;
    Play(table, c.Op, &log);
    EXPECT_EQ(log.Log, c.Steps);
    // Every counted probe is reported once, and nothing else is reported as one.
    EXPECT_EQ(log.Examinations, table.GetStats().Probes - probesBefore);
  }
}

// Refuses 'b' in a table of 7 slots, so a growth from 3 to 7 fails half-way.
std::uint32_t RefusesBInSeven(const char *Key, std::uint32_t Size) {
  if (Size == 7 && Key[0] == 'b') throw std::runtime_error("refused");
  return SimpleHash(Key, Size);
}

// A growth that fails half-way still reports its end, so a recording of it does
// not stay on an array the table has given back.
TEST(OAHashTableObserver, ReportsAGrowthThatIsUndone) {
  Table table(
      OAHTSettings<int>(3, RefusesBInSeven, nullptr, 0.8, 2.0, DeletionPolicy::Mark, nullptr));
  Play(table, "+a +b", nullptr);
  TextObserver log;
  table.SetObserver(&log);
  Play(table, "+c", &log);
  EXPECT_EQ(log.Log,
            "grow 3 to 7, reinsert 1 a, examine 6 empty, place 6 a (1), reinsert 2 b, "
            "growth undone, throws");
  EXPECT_EQ(table.GetStats().TableSize, 3u);
}

}  // namespace
