// "Step through": the steps an operation records, with their sentences and
// pseudocode lines, and the page's stepping over them. SimpleHash on
// one-letter keys: a key's home is its character code mod the size ('a' 97,
// 'h' 104 and 'o' 111 all start at slot 6 of 7).

#include "tests/page/FakePageView.h"

#include "page/PageOperations.h"
#include "page/StepRecording.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using Table = OAHashTable<char *>;

// "+k" inserts k, "?k" finds it, "-k" removes it; a table error ends nothing.
void Play(Table &T, const std::string &Ops, page::StepRecorder *Recorder) {
  // Each word of Ops is one operation: its first character picks the call and the rest is the key,
  // so "+a +h -a" inserts 'a', inserts 'h' and removes 'a', in that order.
  std::istringstream in(Ops);
  std::string op;
  while (in >> op) {
    const std::string key = op.substr(1);
    // The policy decides which deletion pseudocode the recorder opens, since Mark and Pack have
    // different lines to stand on.
    const bool pack = T.Policy() == DeletionPolicy::Pack;
    // Begin comes before the table call, so that the steps reported during the call fall under
    // this operation's key and pseudocode. A null recorder plays the operations unrecorded, as the
    // setups do.
    if (Recorder != nullptr)
      Recorder->Begin(op[0] == '+'   ? page::Pseudocode::Insert
                      : op[0] == '?' ? page::Pseudocode::Find
                      : pack         ? page::Pseudocode::DeletePack
                                     : page::Pseudocode::DeleteMark,
                      key);
    // Inserting a duplicate throws, and one case does so on purpose. Catching inside the loop lets
    // later operations run and still reaches Finish, so the failed walk is recorded to its end.
    try {
      if (op[0] == '+') T.Insert(key.c_str(), nullptr);
      if (op[0] == '?') (void)T.Find(key.c_str());
      if (op[0] == '-') T.Remove(key.c_str());
    } catch (const OAHashTableException &) {
    }
  }
  // Finish is called once, after the last operation, not once per key.
  if (Recorder != nullptr) Recorder->Finish();
}

// "line: sentence", one step a line.
std::string Text(const page::Recording &R) {
  std::string out;
  for (const page::Step &s : R.Steps) out += std::to_string(s.Line) + ": " + s.Sentence + "\n";
  return out;
}

// The expected texts follow from the home slot 6 that 'a', 'h' and 'o' share on 7 slots: inserted
// in turn they fill 6, 0 and 1, wrapping past the end. The growth case starts on 3 slots, where
// 'a' (97) lies at 1 and 'b' (98) at 2. A third key would make the load 3/3, above 0.8, so the
// table grows to 7 first, where 'a' goes to 6, 'b' to 0 and 'c' (99) to 1.
TEST(StepRecording, EachStepSaysWhatTheSearchSawAndStandsOnItsLine) {
  const struct {
    const char *Name;
    std::int32_t Size;
    DeletionPolicy Policy;
    const char *Setup;
    const char *Op;
    const char *Steps;
  } cases[] = {
      {"insert walks past two keys", 7, DeletionPolicy::Mark, "+a +h", "+o",
       "10: Probe 1: slot 6 holds 'a', not 'o'; next slot (6 + 1) mod 7 = 0.\n"
       "10: Probe 2: slot 0 holds 'h', not 'o'; next slot 0 + 1 = 1.\n"
       "13: Probe 3: slot 1 is empty, so 'o' is not in the table: it goes into slot 1.\n"},
      {"insert keeps the first deleted slot", 7, DeletionPolicy::Mark, "+a +h -a", "+o",
       "9: Probe 1: slot 6 is deleted, the first free slot for 'o'; next slot (6 + 1) mod 7 = "
       "0.\n"
       "10: Probe 2: slot 0 holds 'h', not 'o'; next slot 0 + 1 = 1.\n"
       "13: Probe 3: slot 1 is empty, so 'o' is not in the table: it goes into slot 6, the "
       "first deleted slot met.\n"},
      {"a duplicate", 7, DeletionPolicy::Mark, "+a", "+a",
       "11: Probe 1: slot 6 holds 'a': the key is already in the table.\n"},
      {"find passes a deleted slot", 7, DeletionPolicy::Mark, "+a +h -a", "?h",
       "7: Probe 1: slot 6 is deleted; next slot (6 + 1) mod 7 = 0.\n"
       "6: Probe 2: slot 0 holds 'h': found.\n"},
      {"find misses", 7, DeletionPolicy::Mark, "+a", "?h",
       "7: Probe 1: slot 6 holds 'a', not 'h'; next slot (6 + 1) mod 7 = 0.\n"
       "4: Probe 2: slot 0 is empty, so 'h' is not in the table.\n"},
      {"delete marks", 7, DeletionPolicy::Mark, "+a +h", "-h",
       "8: Probe 1: slot 6 holds 'a', not 'h'; next slot (6 + 1) mod 7 = 0.\n"
       "6: Probe 2: slot 0 holds 'h': marked deleted.\n"},
      {"Pack takes the cluster out and puts it back", 7, DeletionPolicy::Pack, "+a +h +o", "-a",
       "7: Probe 1: slot 6 holds 'a': emptied.\n"
       "10: Pack: 'h' leaves slot 0 and goes in again, so that it stays reachable.\n"
       "11: Probe 1: slot 6 is empty: 'h' goes into slot 6.\n"
       "10: Pack: 'o' leaves slot 1 and goes in again, so that it stays reachable.\n"
       "11: Probe 1: slot 6 holds 'h', not 'o'; next slot (6 + 1) mod 7 = 0.\n"
       "11: Probe 2: slot 0 is empty: 'o' goes into slot 0.\n"},
      {"a growth, its re-insertions, then the key", 3, DeletionPolicy::Mark, "+a +b", "+c",
       "2: One more key would pass the maximum load factor: the table grows from 3 to 7 slots.\n"
       "4: Re-insert 'a', from slot 1 of the old table, into the new one.\n"
       "5: Probe 1: slot 6 is empty: 'a' goes into slot 6.\n"
       "4: Re-insert 'b', from slot 2 of the old table, into the new one.\n"
       "5: Probe 1: slot 0 is empty: 'b' goes into slot 0.\n"
       "13: Probe 1: slot 1 is empty, so 'c' is not in the table: it goes into slot 1.\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Table table(OAHTSettings<char *>(c.Size, SimpleHash, nullptr, 0.8, 2.0, c.Policy, nullptr));
    // The setup is played before the observer is attached, so the recording holds the steps of Op
    // alone.
    Play(table, c.Setup, nullptr);
    page::Recording recording;
    // The size is read from the table after the setup, because the sentences do their "mod"
    // arithmetic with it.
    page::StepRecorder recorder(recording, table.GetStats().TableSize, page::Probing::Linear);
    table.SetObserver(&recorder);
    Play(table, c.Op, &recorder);
    EXPECT_EQ(Text(recording), c.Steps);
  }
}

// Robin Hood on 7 slots: 'b' (home 0) sits at its home, so 'h' (home 6, one
// slot on at 0) takes that slot and 'b' moves on.
TEST(StepRecording, RobinHoodSwapsStopsEarlyAndShiftsBack) {
  // The cases continue one another. After "+b +a" slot 0 holds 'b' and slot 6 holds 'a', each with
  // count 1. Inserting 'h' reaches slot 0 on its second probe, and 2 is more than 1, so 'h' stays
  // and 'b' goes to slot 1 with count 2. A search for 'o' then meets 'b' on probe 3 and can stop,
  // as 2 is less than 3. Deleting 'a' moves 'h' and 'b' back one slot each, which returns both to
  // count 1.
  const struct {
    const char *Name;
    DeletionPolicy Policy;
    const char *Setup;
    const char *Op;
    const char *Steps;
  } cases[] = {
      {"a swap", DeletionPolicy::Mark, "+b +a", "+h",
       "6: Probe 1: slot 6 holds 'a' (count 1), not 'h'; next slot (6 + 1) mod 7 = 0.\n"
       "6: Probe 2: slot 0 holds 'b' (count 1), less than 2: 'h' takes its place.\n"
       "9: Robin Hood swap: 'h' takes slot 0 with count 2; 'b' (count 1) goes on along its own "
       "sequence.\n"
       "12: Probe 2: slot 1 is empty: 'b' goes into slot 1.\n"},
      {"a find that stops early", DeletionPolicy::Mark, "+b +a +h", "?o",
       "7: Probe 1: slot 6 holds 'a' (count 1), not 'o'; next slot (6 + 1) mod 7 = 0.\n"
       "7: Probe 2: slot 0 holds 'h' (count 2), not 'o'; next slot 0 + 1 = 1.\n"
       "6: Probe 3: slot 1 holds 'b' (count 2), less than 3: 'o' cannot lie further on, so it "
       "is not in the table.\n"},
      {"backward shift", DeletionPolicy::Pack, "+b +a +h", "-a",
       "6: Probe 1: slot 6 holds 'a': emptied.\n"
       "9: Shift: 'h' moves back from slot 0 to slot 6, count 1.\n"
       "9: Shift: 'b' moves back from slot 1 to slot 0, count 1.\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    OAHTSettings<char *> settings(7, SimpleHash, nullptr, 0.8, 2.0, c.Policy, nullptr);
    // Robin Hood is switched on in the settings before the table is built from them, and the
    // recorder is told separately by its own flag; the two must agree.
    settings.RobinHood = true;
    Table table(settings);
    Play(table, c.Setup, nullptr);
    page::Recording recording;
    // The callback lets the recorder read the probe count stored in a slot, which the sentences
    // quote as "(count 1)". It holds the table by reference, so the table must outlive its use.
    page::StepRecorder recorder(
        recording, 7, page::Probing::Linear, true,
        [&table](std::uint32_t Slot) {
          return static_cast<std::uint32_t>(table.GetTable()[Slot].Probes);
        });
    table.SetObserver(&recorder);
    // Taken after the setup, so that the difference below covers the probes of Op alone.
    const std::uint64_t probes = table.GetStats().Probes;
    Play(table, c.Op, &recorder);
    EXPECT_EQ(Text(recording), c.Steps);
    std::uint64_t probeSteps = 0;
    for (const page::Step &s : recording.Steps) probeSteps += s.Probe ? 1u : 0u;
    // The steps flagged as probes must match what the table itself counted for the operation, so a
    // walk shown to the reader cannot be longer or shorter than the real one.
    EXPECT_EQ(probeSteps, table.GetStats().Probes - probes);
  }
}

// The pseudocode names the rule of each probing, and Robin Hood's own lines.
TEST(StepRecording, PseudocodeFollowsTheTablesRules) {
  EXPECT_NE(page::PseudocodeLines(page::Pseudocode::Find, page::Probing::Quadratic)[1].find(
                "home + i*i mod size"),
            std::string::npos);
  EXPECT_NE(page::PseudocodeLines(page::Pseudocode::Insert, page::Probing::Double)[3].find(
                "slot + step mod size"),
            std::string::npos);
  const auto robin = page::PseudocodeLines(page::Pseudocode::Insert, page::Probing::Linear, true);
  EXPECT_EQ(robin[8], "    swap (key, c) with the key and count in place");
  for (const auto code : {page::Pseudocode::Insert, page::Pseudocode::Find,
                          page::Pseudocode::DeleteMark, page::Pseudocode::DeletePack,
                          page::Pseudocode::Grow})
    for (const bool rh : {false, true}) {
      const std::size_t lines = page::PseudocodeLines(code, page::Probing::Linear, rh).size();
      EXPECT_GE(lines, 6u);
      EXPECT_LE(lines, 15u);
    }
}

// The growth's steps and the key's own walk are on the new table; the
// growth's start is on no slot of it.
TEST(StepRecording, AGrowthsStepsLieInTheNewTable) {
  Table table(OAHTSettings<char *>(3, SimpleHash, nullptr, 0.8, 2.0, DeletionPolicy::Mark, nullptr));
  Play(table, "+a +b", nullptr);
  page::Recording r;
  // The recorder starts with the old size, 3, and has to take up the new size when the table
  // grows.
  page::StepRecorder recorder(r, 3, page::Probing::Linear);
  table.SetObserver(&recorder);
  Play(table, "+c", &recorder);
  // One step for the growth, two for each of the two old keys (the re-insertion and its probe),
  // and one probe for 'c'.
  ASSERT_EQ(r.Steps.size(), 6u);
  EXPECT_EQ(r.Steps[0].Code, page::Pseudocode::Grow);
  EXPECT_FALSE(r.Steps[0].Slot.has_value());
  for (const page::Step &s : r.Steps) EXPECT_EQ(s.TableSize, 7u) << s.Sentence;
  EXPECT_EQ(r.Steps[5].Code, page::Pseudocode::Insert);
  // The path to the last step holds only the walk of 'c'. Slots 6 and 0, probed while 'a' and 'b'
  // were re-inserted, are not part of it.
  EXPECT_EQ(r.PathTo(5), std::vector<std::uint32_t>{1});
}

// Inserting 'o' takes three probes, at slots 6, 0 and 1, so a limit of 2 drops the last one. The
// table still completes the insertion; only the recording is cut.
TEST(StepRecording, ARecordingStopsAtItsLimitAndSaysSo) {
  Table table(OAHTSettings<char *>(7, SimpleHash, nullptr, 0.8, 2.0, DeletionPolicy::Mark, nullptr));
  Play(table, "+a +h", nullptr);
  page::Recording r;
  // The fourth argument is the limit here, whereas the Robin Hood test passes a flag and a
  // callback from that place on.
  page::StepRecorder recorder(r, 7, page::Probing::Linear, 2);
  table.SetObserver(&recorder);
  Play(table, "+o", &recorder);
  EXPECT_EQ(r.Steps.size(), 2u);
  EXPECT_TRUE(r.Cut);
  // The notice is looked for on the last recorded step, so the recording is moved there before its
  // caption is read.
  r.End();
  EXPECT_NE(r.Caption().find("The recording stops here"), std::string::npos);
}

// A page table of 5 slots under Simple: the palette's keys 101001 and 110001
// both start at slot 1.
struct SteppedPage : PageFixture {
  // The tick is set in the fixture, so every key operation of a test built on it is recorded.
  SteppedPage() {
    View.StepThrough = true;
    Create();
  }
  // Count(true) gives the probe steps; Count(false) gives the rest, such as growths, re-insertions
  // and Pack moves.
  [[nodiscard]] std::size_t Count(bool Probes) const {
    std::size_t n = 0;
    for (const page::Step &s : State.Steps.Steps) n += s.Probe == Probes ? 1u : 0u;
    return n;
  }
};

// Steps that drifted from the table's counting would teach a wrong walk.
TEST(StepThrough, StepsAreTheProbesPlusTheMovesAndReInsertions) {
  SteppedPage p;
  // The baseline must be read before the keys are added, because the table's probe count is a
  // running total.
  std::uint64_t probes = p.Stats().Probes;
  // Six keys into 5 slots at 0.75: the fourth grows the table to 11, re-inserting three.
  p.View.SelectPaletteKeys(std::vector<std::string>(p.View.Palette.begin(), p.View.Palette.begin() + 6));
  page::AddSelectedKeys(p.State, p.View);
  // Three keys in 5 slots give 0.6, a fourth would give 0.8 and pass 0.75. Six keys in 11 slots
  // give about 0.55, so no second growth follows.
  ASSERT_EQ(p.Stats().TableSize, 11u);
  // The probes of the re-insertions are in both numbers; leaving them out of either would break
  // the equality.
  EXPECT_EQ(p.Count(true), p.Stats().Probes - probes);
  EXPECT_EQ(p.Count(false), 1u + 3u);
  std::size_t growths = 0;
  for (const page::Step &s : p.State.Steps.Steps)
    growths += s.Sentence.find("grows from 5 to 11 slots") != std::string::npos ? 1u : 0u;
  EXPECT_EQ(growths, 1u);

  PageFixture packed;
  packed.View.StepThrough = true;
  packed.Create();  // Pack is the start-up policy
  packed.AddKey("101001");
  packed.AddKey("110001");
  // Read again after both insertions, so that only the deletion is measured.
  probes = packed.Stats().Probes;
  packed.View.Key = "101001";
  page::DeleteKey(packed.State, packed.View);
  std::size_t probeSteps = 0;
  for (const page::Step &s : packed.State.Steps.Steps) probeSteps += s.Probe ? 1u : 0u;
  EXPECT_EQ(probeSteps, packed.Stats().Probes - probes);
  EXPECT_EQ(packed.State.Steps.Steps.size(), probeSteps + 1);  // one move: 110001
}

// The two keys share home slot 1, so the second insertion gives the shortest walk that has both a
// first and a last step to test the buttons on.
TEST(StepThrough, ThePageStaysAtTheFirstStepAndBackAndForwardAreInverse) {
  SteppedPage p;
  p.AddKey("101001");
  p.AddKey("110001");  // two probes: slot 1, then 2
  // Two steps, not three: the recording of 110001 has replaced that of 101001.
  ASSERT_EQ(p.State.Steps.Steps.size(), 2u);
  EXPECT_EQ(p.State.Steps.Current, 0u);
  EXPECT_EQ(p.View.Shown.Caption,
            "Step 1 of 2: Probe 1: slot 1 holds '101001', not '110001'; next slot 1 + 1 = 2.");
  EXPECT_EQ(p.View.Shown.Slot, 1u);
  // The path reaches only as far as the current step, so slot 2 is absent until the page steps
  // forward.
  EXPECT_EQ(p.View.Shown.Path, std::vector<std::uint32_t>{1});
  EXPECT_FALSE(p.View.Shown.CanBack);
  EXPECT_TRUE(p.View.Shown.CanForward);
  // The whole shown state is kept, so the comparisons below also catch a stale path, line or
  // button, not just a wrong caption.
  const StepShown first = p.View.Shown;

  page::StepForward(p.State, p.View);
  EXPECT_EQ(p.View.Shown.Path, (std::vector<std::uint32_t>{1, 2}));
  EXPECT_TRUE(p.View.Shown.CanBack);
  EXPECT_FALSE(p.View.Shown.CanForward);
  const StepShown second = p.View.Shown;
  page::StepForward(p.State, p.View);  // nothing further
  EXPECT_EQ(p.View.Shown, second);
  page::StepBack(p.State, p.View);
  EXPECT_EQ(p.View.Shown, first);
  page::StepEnd(p.State, p.View);
  EXPECT_EQ(p.View.Shown, second);
}

// The pane's highlighted line is the one the step stands on.
TEST(StepThrough, ThePseudocodeLineOfAScriptedFind) {
  SteppedPage p;
  p.AddKey("101001");
  p.AddKey("110001");
  p.View.Key = "110001";
  page::FindKey(p.State, p.View);
  // The search has replaced the recorded insertion and again takes two probes, slot 1 and then
  // slot 2.
  ASSERT_EQ(p.State.Steps.Steps.size(), 2u);
  EXPECT_EQ(p.View.Shown.Code.front(), "find(key):");
  EXPECT_EQ(p.View.Shown.Line, 7);  // another key: go on
  EXPECT_EQ(p.View.Shown.Code[6], "    # deleted, or another key: go on");
  page::StepForward(p.State, p.View);
  EXPECT_EQ(p.View.Shown.Line, 6);
  EXPECT_EQ(p.View.Shown.Code[5], "      return slot");
}

// Without the tick nothing is recorded, and a played walk with it goes
// through the steps rather than the bare path.
TEST(StepThrough, RecordedOnlyWhenAskedFor) {
  PageFixture p;
  p.Create();
  p.AddKey("101001");
  EXPECT_TRUE(p.State.Steps.Empty());
  p.View.StepThrough = true;
  p.View.AnimateTicked = true;
  p.View.Log.clear();
  p.AddKey("110001");
  EXPECT_EQ(p.State.Steps.Steps.size(), 2u);
  // With both ticks set, the last thing logged is "PlaySteps", where the bare walk would log
  // "Animate".
  EXPECT_EQ(p.View.Log.back(), "PlaySteps");
  // A new table drops the old recording even though the tick is still on, since its steps describe
  // slots that are gone.
  p.Create();
  EXPECT_TRUE(p.State.Steps.Empty());
}

// Deleting the selected listing lines is recorded key by key.
TEST(StepThrough, DeletedEntriesAreRecordedToo) {
  SteppedPage p;
  p.AddKey("101001");
  p.AddKey("110001");
  // The selection names slots 1 and 2, but under Pack the deletion of 101001 moves 110001 from
  // slot 2 back to slot 1. A deletion that went by slot number after that move would miss the
  // second key, and the count below would not be 0.
  p.View.SelectedListing = {1, 2};
  page::DeleteSelectedEntries(p.State, p.View);
  EXPECT_EQ(p.Stats().Count, 0u);
  ASSERT_FALSE(p.State.Steps.Empty());
  EXPECT_EQ(p.State.Steps.Steps.front().Sentence, "Probe 1: slot 1 holds '101001': emptied.");
  // Searching backwards from position 0 can match only at the start, so this checks the prefix:
  // the page waits at the first step, however many were recorded.
  EXPECT_EQ(p.View.Shown.Caption.rfind("Step 1 of ", 0), 0u);
}

}  // namespace
