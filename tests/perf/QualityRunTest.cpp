#include "perf/QualityRun.h"

#include "core/Conversions.h"
#include "tests/perf/PerfFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <set>

namespace {

struct QualityRig : RunRig {
  TickList Ticks;
  QualityIO IO{Run, Ticks};
};

std::vector<std::string> KeysOf(const QualityKeys &Set) {
  return {Set.Keys.begin(), Set.Keys.end()};
}

TEST(KeySetsTest, SizesAndFirstAndLastKeys) {
  struct Case {
    KeySet Set;
    std::uint32_t N;
    std::size_t Size;
    std::string First, Second, Last;
  };
  const Case cases[] = {
      {KeySet::Numbers, 12, 12, "1", "2", "12"},
      {KeySet::SharedPrefix, 3, 3, "user-00000001", "user-00000002", "user-00000003"},
      // Whatever n says; the first byte is the outer loop.
      {KeySet::TwoBytes, 5, 65025, "\x01\x01", "\x01\x02", "\xff\xff"},
      // Bit b is bit b % 8 of byte b / 8; then the pairs, i the outer loop.
      {KeySet::Sparse, 5, 2081, "aaaaaaaa", "`aaaaaaa", "aaaaaaa\xa1"},
      // SplitMix64 from seed 1, one output per byte, each byte 1 + x mod 255.
      {KeySet::Random, 3, 3, "\x60\x23\x01\x51\x9d\x45\xc4\x6d\xf1\xce\x3a\x29\x5a\xe9\xe3\x78",
       "\x4c\x57\x5a\x67\x3e\x28\x01\xfc\x5e\xf5\xb9\xed\x2f\xe1\xb6\x58",
       "\x59\x93\x1f\xd8\x81\xac\xcc\x50\x21\x55\xec\xae\x6b\x80\x9a\x81"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(KeySetName(c.Set));
    const std::vector<std::string> keys = KeysOf(MakeKeySet(c.Set, c.N));
    ASSERT_EQ(keys.size(), c.Size);
    EXPECT_EQ(keys.front(), c.First);
    EXPECT_EQ(keys[1], c.Second);
    EXPECT_EQ(keys.back(), c.Last);
    // Made keys are whole C strings and all different.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
    for (const std::string &key : keys) EXPECT_EQ(key.find('\0'), std::string::npos);
  }
  const std::vector<std::string> sparse = KeysOf(MakeKeySet(KeySet::Sparse, 0));
  EXPECT_EQ(sparse[64], "aaaaaaa\xe1");  // bit 63 alone
  EXPECT_EQ(sparse[65], "baaaaaaa");     // bits 0 and 1
  const std::vector<std::string> two = KeysOf(MakeKeySet(KeySet::TwoBytes, 0));
  EXPECT_EQ(two[255], "\x02\x01");
}

TEST(KeySetsTest, SplitMixReferenceAndOptions) {
  SplitMix64 random(1);
  EXPECT_EQ(random.Next(), 0x910a2dec89025cc1u);
  EXPECT_EQ(random.Next(), 0xbeeb8da1658eec67u);
  for (const KeySetInfo &info : KeySets) EXPECT_EQ(KeySetOfOption(info.Option), info.Set);
  EXPECT_FALSE(KeySetOfOption("Numbers"));
  EXPECT_STREQ(KeySetName(KeySet::SharedPrefix), "Shared prefix");
}

// A keys file's duplicates never count as collisions; keys the table would
// cut at 31 bytes are still two keys to a function.
TEST(KeySetsTest, FileKeysAreDistinctAsAFunctionReadsThem) {
  const std::string longKey(40, 'k');
  KeyStore file;
  for (const std::string &key : {std::string("b"), std::string("a"), std::string("b"),
                                 longKey + "1", longKey + "2", std::string("c")})
    file.Append(key);
  std::atomic<bool> stop{false};
  RunProgress progress;
  const QualityKeys keys = FileKeySet(file, 4, StopFlag(stop), progress);
  EXPECT_EQ(KeysOf(keys), (std::vector<std::string>{"b", "a", longKey + "1", longKey + "2"}));
  EXPECT_EQ(keys.Duplicates, 1u);
}

TEST(QualityFiguresTest, CountDistinctAgainstASet) {
  std::mt19937 random(7);
  for (const std::size_t n : {0u, 1u, 2u, 1000u, 300000u}) {
    SCOPED_TRACE(n);
    std::vector<std::uint32_t> values(n);
    // A narrow range, so that there are repeats; and the top bits in use.
    for (std::uint32_t &v : values) v = static_cast<std::uint32_t>(random() % (n + 1)) * 40503u;
    const std::set<std::uint32_t> expected(values.begin(), values.end());
    std::vector<std::uint32_t> scratch;
    EXPECT_EQ(CountDistinct(values, scratch), expected.size());
  }
}

TEST(QualityFiguresTest, BirthdayBoundAndPValue) {
  EXPECT_EQ(ExpectedCollisions(0), 0.0);
  EXPECT_EQ(ExpectedCollisions(1), 0.0);
  // Worked to 50 digits: n - m (1 - (1 - 1/m)^n).
  EXPECT_NEAR(ExpectedCollisions(2), 2.3283064392492017e-10, 1e-18);
  EXPECT_NEAR(ExpectedCollisions(100000), 1.1641325433979156, 1e-9);
  EXPECT_NEAR(ExpectedCollisions(1000000), 116.40617108199771, 1e-7);
  // Two slots, 1 degree of freedom, a chi-square of 3: z = (3^(1/3) - 7/9) / sqrt(2/9).
  const double z = (std::cbrt(3.0) - 7.0 / 9.0) / std::sqrt(2.0 / 9.0);
  EXPECT_NEAR(ChiSquarePValue(3.0, 1.0), 0.5 * std::erfc(z / std::sqrt(2.0)), 1e-15);
  EXPECT_NEAR(ChiSquarePValue(3.0, 1.0), 0.0794, 1e-4);
  // A chi-square at its mean is near the middle.
  EXPECT_NEAR(ChiSquarePValue(1.0, 1e6), 0.5, 1e-3);
}

std::uint32_t Same(const char * /*Key*/, std::uint32_t /*TableSize*/) { return 0; }

// The figures worked by hand on tiny fixtures.
TEST(QualityFiguresTest, TwoKeysCollidingInTwoSlots) {
  const char *keys[] = {"x", "y", "z"};
  std::atomic<bool> stop{false};
  RunProgress progress;
  QualityBuffers buffers;
  const FunctionRecord two = MeasureQuality(Same, "Same", std::span(keys).first(2), 2, 1,
                                            StopFlag(stop), progress, buffers);
  ASSERT_TRUE(two.Quality);
  EXPECT_EQ(two.Quality->Collisions, 1u);
  EXPECT_EQ(two.Quality->ExpectedCollisions, ExpectedCollisions(2));
  // Both keys in slot 0 of 2: expected 1 each, chi-square (1 + 1) / 1 = 2 over 1 df.
  EXPECT_DOUBLE_EQ(two.Quality->ChiSquarePerDf, 2.0);
  // A constant changes no bit: every cell's bias is 100 %.
  EXPECT_EQ(two.Quality->WorstBias, 1.0);
  EXPECT_EQ(two.Quality->MeanBias, 1.0);

  const FunctionRecord three =
      MeasureQuality(Same, "Same", keys, 2, 1, StopFlag(stop), progress, buffers);
  EXPECT_EQ(three.Quality->Collisions, 2u);
  EXPECT_DOUBLE_EQ(three.Quality->ChiSquarePerDf, 3.0);  // (1.5^2 + 1.5^2) / 1.5
  EXPECT_DOUBLE_EQ(three.Quality->PValue, ChiSquarePValue(3.0, 1.0));
  EXPECT_EQ(three.Extent.Done, 3u);
  EXPECT_FALSE(three.Extent.Stopped);
}

// Simple adds the bytes: flipping bit b of a byte changes the sum by 2^b (or
// -128), so output bit b always changes, bits below it never, and bits 12 and
// up never (16 bytes of 0x41 to 0x7E sum to less than 2^11 + 2^10).
TEST(QualityFiguresTest, SimpleHasItsFixedAvalanche) {
  std::atomic<bool> stop{false};
  RunProgress progress;
  QualityBuffers buffers;
  const char *keys[] = {"a"};
  const FunctionRecord simple =
      MeasureQuality(SimpleHash, "Simple", keys, 3, 500, StopFlag(stop), progress, buffers);
  const QualityFigures &q = *simple.Quality;
  EXPECT_EQ(q.Samples.Done, 500u);
  for (int i = 0; i < AvalancheInputBits; ++i) {
    SCOPED_TRACE(i);
    const int b = i % 8;
    EXPECT_EQ(q.ChangeShare(i, b), 1.0);
    for (int j = 0; j < b; ++j) EXPECT_EQ(q.ChangeShare(i, j), 0.0);
    for (int j = 12; j < AvalancheOutputBits; ++j) EXPECT_EQ(q.ChangeShare(i, j), 0.0);
  }
  EXPECT_EQ(q.WorstBias, 1.0);
}

TEST(QualityRunTest, TheExampleLine) {
  QualityRig rig;
  rig.Ticks.Tick("FNV");
  RunQualityTest(KeyStore(), {KeySet::Numbers, 20000, 0.5, 200}, rig.IO);
  EXPECT_EQ(rig.Sink.Lines,
            (std::vector<std::string>{
                "Key set: Numbers, Count: 20000, Tablesize: 40009, Samples: 200",
                "==============================================================",
                "               FNV: collisions 0 (expected 0.0); chi-square 0.948 (p 1.000); "
                "avalanche worst 100.0%, mean 29.84%",
                "Done."}));
  ASSERT_EQ(rig.Records.Runs.size(), 1u);
  const RunRecord &run = rig.Records.Runs[0];
  EXPECT_EQ(run.Kind, RunKind::Quality);
  EXPECT_EQ(run.KeySet, "Numbers");
  EXPECT_EQ(run.KeyCount, 20000u);
  EXPECT_EQ(run.TableSize, 40009u);
  EXPECT_EQ(run.Samples, 200u);
  ASSERT_EQ(run.Functions.size(), 1u);
  EXPECT_EQ(run.Functions[0].Quality->Changes.size(), 128u * 32u);
}

// Lines checked against a script of their own, for functions unlike FNV.
TEST(QualityRunTest, LinesOfOtherFunctionsAndSets) {
  QualityRig rig;
  for (const char *name : {"Simple", "DJB2", "K&R", "FNV-1a"}) rig.Ticks.Tick(name);
  RunQualityTest(KeyStore(), {KeySet::Sparse, 0, 0.5, 100}, rig.IO);
  EXPECT_EQ(rig.Sink.Lines,
            (std::vector<std::string>{
                "Key set: Sparse, Count: 2081, Tablesize: 4177, Samples: 100",
                "===========================================================",
                "            Simple: collisions 2041 (expected 0.0); chi-square 58.965 (p 0.000); "
                "avalanche worst 100.0%, mean 93.76%",
                "              DJB2: collisions 1426 (expected 0.0); chi-square 46.420 (p 0.000); "
                "avalanche worst 100.0%, mean 99.16%",
                "               K&R: collisions 25 (expected 0.0); chi-square 1.006 (p 0.396); "
                "avalanche worst 100.0%, mean 64.37%",
                "            FNV-1a: collisions 0 (expected 0.0); chi-square 1.006 (p 0.396); "
                "avalanche worst 100.0%, mean 30.00%",
                "Done."}));
}

// Functions measured side by side give the lines and records of a serial
// run, in catalogue order.
TEST(QualityRunTest, WorkersChangeNothingButTheTime) {
  std::vector<std::string> serial;
  for (const unsigned jobs : {1u, 4u, 0u}) {
    SCOPED_TRACE(jobs);
    QualityRig rig;
    rig.IO.Jobs = jobs;
    for (const char *name : {"Simple", "RS", "DJB2", "FNV", "Super Fast", "XXH3", "CRC32C"})
      rig.Ticks.Tick(name);
    RunQualityTest(KeyStore(), {KeySet::SharedPrefix, 3000, 0.5, 30}, rig.IO);
    ASSERT_EQ(rig.Sink.Lines.size(), 10u);
    if (jobs == 1) serial = rig.Sink.Lines;
    EXPECT_EQ(rig.Sink.Lines, serial);
    ASSERT_EQ(rig.Records.Runs.size(), 1u);
    ASSERT_EQ(rig.Records.Runs[0].Functions.size(), 7u);
    EXPECT_EQ(rig.Records.Runs[0].Functions[6].Name, "CRC32C");
  }
}

TEST(QualityRunTest, NothingTickedAndFileStoppedEarly) {
  QualityRig none;
  RunQualityTest(KeyStore(), {KeySet::Numbers, 10, 0.5, 10}, none.IO);
  EXPECT_EQ(none.Sink.Lines, std::vector<std::string>{"No hash functions selected."});

  QualityRig stopped;
  stopped.Ticks.Tick("FNV");
  stopped.StopRequested = true;
  KeyStore file;
  file.Append("a");
  file.Append("b");
  RunQualityTest(file, {KeySet::File, 10, 0.5, 10}, stopped.IO);
  EXPECT_EQ(stopped.Sink.Lines, std::vector<std::string>{"Done."});
}

// A function that asks the run to stop at its Limit-th call.
std::atomic<bool> StopAsked{false};
std::uint64_t Calls = 0;
std::uint64_t Limit = 0;
std::uint32_t StoppingFnv(const char *Key, std::uint32_t TableSize) {
  if (++Calls == Limit) StopAsked = true;
  return FNVHash(Key, TableSize);
}

TEST(QualityRunTest, StopDuringEachPhase) {
  const QualityKeys numbers = MakeKeySet(KeySet::Numbers, 10000);
  struct Case {
    const char *Phase;
    std::uint64_t StopAtCall;
    const char *Ending;
    std::uint64_t Keys, Samples;
  };
  // Two calls a key, the stop seen after each block of 4096 keys; then 129
  // calls a sample, the stop seen before the next sample.
  const Case cases[] = {
      {"keys", 100, " (stopped after 4096 of 10000 keys)", 4096, 0},
      {"between the phases", 20000, " (stopped during avalanche)", 10000, 0},
      {"avalanche", 20000 + 129 * 3 + 5, "%, mean", 10000, 4},
      {"never", 0, "%", 10000, 50},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Phase);
    StopAsked = false;
    Calls = 0;
    Limit = c.StopAtCall;
    RunProgress progress;
    QualityBuffers buffers;
    const FunctionRecord record =
        MeasureQuality(StoppingFnv, "FNV", numbers.Keys, 20011, 50, StopFlag(StopAsked), progress,
                       buffers);
    const std::string line = QualityLine(record);
    EXPECT_EQ(record.Extent.Done, c.Keys);
    EXPECT_EQ(record.Extent.Stopped, c.Keys < 10000);
    EXPECT_EQ(record.Quality->Samples.Done, c.Samples);
    EXPECT_EQ(record.Quality->AvalancheMeasured(), c.Samples > 0);
    EXPECT_NE(line.find(c.Ending), std::string::npos) << line;
    EXPECT_EQ(line.find("avalanche worst") != std::string::npos, c.Samples > 0) << line;
    if (c.Samples == 4) {
      EXPECT_EQ(line.substr(line.size() - 27), " (stopped during avalanche)");
    }
    EXPECT_EQ(line.find("stopped") == std::string::npos, c.StopAtCall == 0) << line;
  }
}

// Asks the run to stop as its header's line of "=" arrives.
struct StoppingSink final : LineSink {
  std::atomic<bool> &Stop;
  std::vector<std::string> Lines;
  explicit StoppingSink(std::atomic<bool> &Flag) : Stop(Flag) {}
  void AppendLine(std::string_view Line) override {
    Lines.emplace_back(Line);
    if (!Line.empty() && Line[0] == '=') Stop = true;
  }
};

// A stop ends the run: no function starts after it, one under way is marked
// as stopped, and "Done." still follows. A stop before the keys are made
// leaves only "Done.".
TEST(QualityRunTest, StopEndsTheRunWithTheFunctionUnderWay) {
  for (const unsigned jobs : {1u, 0u}) {
    SCOPED_TRACE(jobs);
    std::atomic<bool> stop{false};
    StoppingSink sink(stop);
    const StopFlag flag(stop);
    RunProgress progress;
    RecordLog records;
    TickList ticks;
    ticks.Tick("Simple");
    ticks.Tick("FNV");
    QualityIO io{{sink, flag, progress, &records}, ticks, jobs};
    RunQualityTest(KeyStore(), {KeySet::Sparse, 0, 0.5, 10}, io);
    ASSERT_GE(sink.Lines.size(), 3u);
    ASSERT_LE(sink.Lines.size(), 4u) << "FNV must not start";
    EXPECT_EQ(sink.Lines.back(), "Done.");
    if (sink.Lines.size() == 4) {
      EXPECT_EQ(sink.Lines[2],
                "            Simple: collisions 0 (expected 0.0); chi-square 0.000 (p 1.000) "
                "(stopped after 0 of 2081 keys)");
    }
    for (const FunctionRecord &f : records.Runs.at(0).Functions) EXPECT_TRUE(f.Extent.Stopped);
  }
  QualityRig before;
  before.Ticks.Tick("FNV");
  before.StopRequested = true;
  RunQualityTest(KeyStore(), {KeySet::Numbers, 10, 0.5, 10}, before.IO);
  EXPECT_EQ(before.Sink.Lines, std::vector<std::string>{"Done."});
}

TEST(QualitySettingsTest, SamplesAsTyped) {
  EXPECT_EQ(ParseAvalancheSamples("1"), 1u);
  EXPECT_EQ(ParseAvalancheSamples("10000000"), 10000000u);
  struct Case {
    const char *Typed, *Message;
  };
  const Case refused[] = {
      {"0", "Invalid number of avalanche samples 0: it must be from 1 to 10000000."},
      {"10000001", "Invalid number of avalanche samples 10000001: it must be from 1 to 10000000."},
      {"-5", "Invalid number of avalanche samples -5: it must be from 1 to 10000000."},
  };
  for (const Case &c : refused) {
    SCOPED_TRACE(c.Typed);
    try {
      static_cast<void>(ParseAvalancheSamples(c.Typed));
      ADD_FAILURE() << "accepted";
    } catch (const RunSettingsError &e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
  EXPECT_THROW(static_cast<void>(ParseAvalancheSamples("many")), ConversionError);
  // The table for the set's own size is checked, not for the n typed.
  EXPECT_NO_THROW(CheckQualitySettings({KeySet::TwoBytes, 2000000000, 0.001, 10}, 0));
  EXPECT_THROW(CheckQualitySettings({KeySet::Numbers, 2000000000, 0.5, 10}, 0), RunSettingsError);
}

}  // namespace
