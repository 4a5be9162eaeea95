// slotwise-cli table: the interactive page's operations from a shell.

#include "cli/TableCommand.h"
#include "tests/cli/CliSupport.h"

#include <fstream>

#include <string>
#include <vector>

namespace {

// Appends Tail to a copy of Head, so the shared constants stay unchanged. Calls nest as
// Args(Args(Textbook, options), Homework), which keeps the operation and its keys last.
std::vector<std::string> Args(std::vector<std::string> Head, const std::vector<std::string> &Tail) {
  Head.insert(Head.end(), Tail.begin(), Tail.end());
  return Head;
}

// The first element is the operation and the other nine are its keys, so this list goes after the
// options. The order of the keys matters: it decides which of two colliding keys gets the home
// slot.
const std::vector<std::string> Homework = {"add", "10", "22", "31", "4",  "15",
                                           "28",  "17", "88", "59"};
// Begins with the subcommand, so it has to be the Head given to Args. The maximum load of 1.0 lets
// nine keys fill 9/11 = 0.818 of the table without an expansion.
const std::vector<std::string> Textbook = {"table", "--size", "11", "--max-load", "1.0",
                                           "--primary", "Reflexive"};

// The key each listing line shows, "" for a placeholder: "[  8]      59 (  4:  4;  2)".
std::vector<std::string> SlotKeys(const std::vector<std::string> &Lines, std::size_t Slots) {
  std::vector<std::string> keys;
  // The second bound covers output shorter than the table: the result is then short as well, and
  // the comparison in the test fails instead of reading past the end.
  for (std::size_t i = 0; i < Slots && i < Lines.size(); ++i) {
    const std::string &line = Lines[i];
    // Only a line with a key has the bracketed numbers, so " (" both tells the two kinds of line
    // apart and ends the key. A key that itself held " (" would be cut there.
    const std::size_t open = line.find(" (");
    if (open == std::string::npos) {
      keys.emplace_back();
      continue;
    }
    // Position 5 is just after "[  8]", which keeps the slot's index out of the key. In the sample
    // line the key starts at 11 and " (" is at 13, so two characters are taken: "59".
    const std::size_t start = line.find_first_not_of(' ', 5);
    keys.push_back(line.substr(start, open - start));
  }
  return keys;
}

// Under linear probing 59 has home 59 mod 11 = 4, finds 4, 5, 6 and 7 taken and lands in 8. Under
// double hashing its step is 7 - (59 mod 7) = 4, so it reaches 8 at the second probe. 17 shows the
// difference: it goes from 6 to 7 in the first run, but by steps of 4 through 10 to 3 in the
// second.
TEST(TableCommand, TheTextbookExerciseWithLinearProbingAndDoubleHashing) {
  CliRig rig;
  const CliOutcome linear = rig.Run(Args(Textbook, Homework));
  ASSERT_EQ(linear.Status, 0) << linear.Err;
  EXPECT_EQ(SlotKeys(linear.Lines(), 11),
            (std::vector<std::string>{"22", "88", "", "", "4", "15", "28", "17", "59", "31", "10"}));

  const CliOutcome twice =
      rig.Run(Args(Args(Textbook, {"--secondary-formula", "7 - (k mod 7)"}), Homework));
  ASSERT_EQ(twice.Status, 0) << twice.Err;
  const std::vector<std::string> lines = twice.Lines();
  EXPECT_EQ(SlotKeys(lines, 11),
            (std::vector<std::string>{"22", "88", "", "17", "4", "15", "28", "", "59", "31", "10"}));
  // Eleven slot lines and nine statistics. It has to be an ASSERT, as the checks below index the
  // lines and build a range from the twelfth.
  ASSERT_EQ(lines.size(), 20u);
  // The numbers in brackets are the home slot, the step and the probes the key needed. Over the
  // nine keys the probes are 1, 1, 1, 1, 3, 1, 3, 5 and 2, which gives the 18 and the average of
  // 2.000 below.
  EXPECT_EQ(lines[8], "[  8]      59 (  4:  4;  2)");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 11, lines.end()),
            (std::vector<std::string>{"Probes: 18", "Ave probes: 2.000", "Expansions: 0",
                                      "Table size: 11", "Item count: 9", "Load factor: 0.818",
                                      "Search cost: 2.00", "Ideal hit: 2.08", "Ideal miss: 5.50"}));
}

// 26 has the home slot 4, like 4 and 15, so its search passes both and ends at the empty slot 6.
// The failed delete makes the status 1, yet the find after it still runs.
TEST(TableCommand, PathsAsTheyHappenAndAFailureThatDoesNotStopTheRun) {
  CliRig rig;
  const CliOutcome o = rig.Run({"table", "--size", "11", "--primary", "Reflexive", "--mark",
                                "--paths", "add", "4", "15", "delete", "26", "find", "15"});
  EXPECT_EQ(o.Status, 1);
  const std::vector<std::string> lines = o.Lines();
  // A lower bound is enough: the table's listing follows the six lines checked here.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Table created: 11 slots, linear probing, Reflexive, Mark.");
  EXPECT_EQ(lines[1], "add 4: Probe path: 4");
  EXPECT_EQ(lines[2], "add 15: Probe path: 4 \u2192 5");
  EXPECT_EQ(lines[3], "delete 26: Probe path: 4 \u2192 5 \u2192 6");
  EXPECT_EQ(lines[4],
            "delete 26: Exception thrown by OAHashTable. The error message is: Key not in table.");
  EXPECT_EQ(lines[5], "find 15: Probe path: 4 \u2192 5");
}

// 14 mod 7 is 0, and a step of 0 would probe one slot for ever. The add is refused although the
// table is still empty and 14 would not have collided.
TEST(TableCommand, AStepOutOfRangeNamesTheFormulaAndTheValue) {
  CliRig rig;
  const CliOutcome o =
      rig.Run(Args(Textbook, {"--secondary-formula", "k mod 7", "add", "14", "15"}));
  EXPECT_EQ(o.Status, 1);
  const std::vector<std::string> lines = o.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0],
            "add 14: Secondary formula 'k mod 7' gives the step 0 for key 14: a step must be from "
            "1 to 10 (m - 1).");
  // The run goes on: 15 has the step 1.
  EXPECT_EQ(SlotKeys(std::vector<std::string>(lines.begin() + 1, lines.end()), 11)[4], "15");
}

TEST(TableCommand, UsageErrorsNameWhatIsWrong) {
  // Message is a part of the expected error text, not the whole of it. In the case "add delete 4"
  // the word delete starts a new operation instead of being a key, which leaves add without one.
  // The position 6 for 'k mod' is one past its five characters.
  const struct {
    std::vector<std::string> Args;
    const char *Message;
  } cases[] = {
      {{"table", "--sise", "11"}, "unknown option '--sise' for table"},
      {{"table", "10", "add", "4"}, "key '10' comes before any operation"},
      {{"table", "add"}, "add needs at least one KEY"},
      {{"table", "add", "delete", "4"}, "add needs at least one KEY"},
      {{"table", "--size", "two"}, "--size 'two': 'two' is not a valid integer value"},
      {{"table", "--size", "2"}, "--size '2': Invalid initial table size 2"},
      {{"table", "--max-load", "x"}, "--max-load 'x':"},
      {{"table", "--max-load", "1.5"}, "Invalid maximum load factor"},
      {{"table", "--primary", "Nope"}, "--primary 'Nope': no such primary hash function"},
      {{"table", "--primary-formula", "k mod"},
       "--primary-formula 'k mod': Formula 'k mod': a number, k, m or '(' expected at character 6"},
      {{"table", "--secondary", "FNV", "--secondary-formula", "k"}, "give one of --secondary"},
      {{"table", "--quadratic", "--secondary", "FNV"}, "give one of --secondary"},
      {{"table", "--robin-hood=1"}, "option '--robin-hood' takes no value"},
      {{"table", "--mark", "--pack"}, "give one of --mark and --pack"},
      {{"table", "--format", "csv"}, "the format must be text or json"},
      {{"table", "--paths=yes"}, "option '--paths' takes no value"},
      {{"table", "--size"}, "option '--size' needs a value"},
  };
  CliRig rig;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Message);
    const CliOutcome o = rig.Run(c.Args);
    // Status 2 is for a command line that is refused; an operation that fails during a run gives
    // 1.
    EXPECT_EQ(o.Status, 2);
    // The arguments are refused before anything is printed, so a script reading standard output
    // gets no partial listing.
    EXPECT_TRUE(o.Out.empty());
    EXPECT_NE(o.Err.find(c.Message), std::string::npos) << o.Err;
  }
}

// Output that cannot be written names the cause, with status 1: the help
// reported success on a full disk, and the listing's failure gave no cause.
// /dev/full fails every write with ENOSPC.
TEST(TableCommand, OutputThatCannotBeWrittenNamesTheCause) {
  // These lists lack the leading "table" because they go straight to RunTableCommand, not through
  // the rig.
  const std::vector<std::vector<std::string>> runs = {
      {"--help"}, {"add", "1"}, {"--format", "json", "add", "1"}};
  for (const std::vector<std::string> &args : runs) {
    SCOPED_TRACE(args[0]);
    // Opened anew for each case, since a failed write leaves its error state on the stream. Short
    // output may stay in the stream's buffer, so the failure shows only once the command has
    // flushed it.
    std::ofstream full("/dev/full");
    ASSERT_TRUE(full.is_open());
    std::ostringstream err;
    EXPECT_EQ(RunTableCommand(args, full, err), 1);
    EXPECT_EQ(err.str(),
              "slotwise-cli: table: standard output: cannot be written: No space left on device\n");
  }
}

// Ctrl+C went unheard: a table of sixty million slots wrote its listing for
// half a minute more and exited 0. A stop ends the run before its next
// operation, or before the next part of its output, with 130.
TEST(TableCommand, AStopEndsTheRunWith130) {
  // The first run has operations to stop before; the second has none, so there the stop must be
  // noticed on the way to the output.
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{"table", "add", "1", "2"},
        std::vector<std::string>{"table", "--format", "json"}}) {
    SCOPED_TRACE(args.back());
    CliRig rig;
    // Set before the run starts, so neither an operation nor a byte of output is due.
    rig.Stop = true;
    const CliOutcome o = rig.Run(args);
    EXPECT_EQ(o.Status, ExitStopped);
    EXPECT_EQ(o.Out, "");
    EXPECT_EQ(o.Err, "");
  }
}

// A key with a line feed broke the listing's one line per slot, and one with
// an escape sequence acted on the terminal: they are shown escaped, as in the
// operation's own lines and in messages.
TEST(TableCommand, KeysWithControlCharactersKeepOneLinePerSlot) {
  CliRig rig;
  const CliOutcome o = rig.Run({"table", "--primary", "FNV", "add", "a\nb", "\x1b[2J", "c\xff"});
  ASSERT_EQ(o.Status, 0) << o.Err;
  const std::vector<std::string> lines = o.Lines();
  // Five slots and nine statistics. A raw line feed in the first key would make it fifteen lines.
  ASSERT_EQ(lines.size(), 5u + 9u) << o.Out;
  std::string listing;
  for (std::size_t i = 0; i < 5; ++i) listing += lines[i] + '\n';
  // The spaces on both sides make sure the whole key is matched within its column. The doubled
  // backslashes stand for one visible backslash, so the line feed appears as the two characters
  // \n.
  for (const char *shown : {" a\\nb ", " \\x1b[2J ", " c\\xff "})
    EXPECT_NE(listing.find(shown), std::string::npos) << shown << " in\n" << listing;
  EXPECT_EQ(listing.find('\x1b'), std::string::npos);
}

TEST(TableCommand, HelpListsTheOptions) {
  CliRig rig;
  const CliOutcome o = rig.Run({"table", "--help"});
  EXPECT_EQ(o.Status, 0);
  for (const char *option : {"--secondary-formula", "--paths", "--format", "--mark"})
    EXPECT_NE(o.Out.find(option), std::string::npos) << option;
  EXPECT_NE(rig.Run({"--help"}).Out.find("slotwise-cli table"), std::string::npos);
}

}  // namespace

namespace {

// The window offers no deletion while Pack is chosen for double hashing.
TEST(TableCommand, PackChosenForDoubleHashingRefusesDeletions) {
  // Pack is accepted as an option here and the add works; it is the delete that is refused. That
  // makes it a failed operation with status 1, reported in the JSON output, and not a usage error
  // with status 2.
  CliRig rig;
  const CliOutcome o = rig.Run({"table", "--secondary", "FNV", "--pack", "--format", "json", "add",
                                "kiwi", "delete", "kiwi"});
  EXPECT_EQ(o.Status, 1);
  EXPECT_NE(o.Out.find("\"error\": \"Pack deletion works only with linear probing without a "
                       "step or squares: give --mark.\""),
            std::string::npos)
      << o.Out;
  // Neither given: double hashing marks, and deletes.
  EXPECT_EQ(rig.Run({"table", "--secondary", "FNV", "add", "kiwi", "delete", "kiwi"}).Status, 0);
}

}  // namespace
