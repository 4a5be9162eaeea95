// The results of the runs as data, and the CSV and JSON texts made of them.

#include "perf/RunResults.h"

#include "perf/BackgroundRun.h"
#include "tests/perf/PerfFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

FunctionRecord Timed(std::string Name, double Seconds, std::uint64_t Calls, std::uint64_t Planned) {
  FunctionRecord f;
  f.Name = std::move(Name);
  f.Seconds = Seconds;
  f.Extent = {Calls, Planned, Calls < Planned};
  return f;
}

FunctionRecord Probed(std::string Name, std::uint32_t TableSize, std::uint64_t Keys, double Average,
                      std::vector<std::uint64_t> Counts, std::uint64_t Planned = 0) {
  FunctionRecord f;
  f.Name = std::move(Name);
  f.TableSize = TableSize;
  f.Average = Average;
  f.ProbeCounts = std::move(Counts);
  f.Extent = {Keys, Planned != 0 ? Planned : Keys, Planned > Keys};
  return f;
}

RunRecord SpeedRun(std::vector<FunctionRecord> Functions) {
  RunRecord r;
  r.Kind = RunKind::Speed;
  r.KeyLength = 256;
  r.Iterations = 1000;
  r.Functions = std::move(Functions);
  return r;
}

// A point of a key-length sweep, or a detailed speed run's detail.
CallFigures PerCall(int KeyLength, double MedianNs, std::uint64_t Repetitions = 7) {
  return {KeyLength, MedianNs, MedianNs - 1.0, MedianNs + 2.0, {Repetitions, 7, Repetitions < 7}};
}

FunctionRecord SweepPoint(std::string Name, CallFigures Call) {
  FunctionRecord f;
  f.Name = std::move(Name);
  f.Extent = Call.Repetitions;
  f.PerCall = Call;
  return f;
}

RunRecord KeyLengthRun(std::vector<FunctionRecord> Functions) {
  RunRecord r;
  r.Kind = RunKind::KeyLengthSweep;
  r.Functions = std::move(Functions);
  return r;
}

RunRecord TableRun(RunKind Kind, std::string Secondary, std::vector<FunctionRecord> Functions) {
  RunRecord r;
  r.Kind = Kind;
  r.KeyCount = 4;
  r.TableSize = Kind == RunKind::Distribution ? 8 : 0;
  r.LoadFactor = Kind == RunKind::Distribution ? 0.5 : 0.0;
  r.Linear = Secondary == "None (Linear probing)";
  r.Secondary = std::move(Secondary);
  r.Functions = std::move(Functions);
  return r;
}

const std::string Header =
    "run number,kind of run,function,keys,table size,load factor,secondary function,"
    "average probes,ideal expectation,most probes,seconds,stopped,iterations,planned iterations,"
    "planned keys";
const std::string Provenance = ",keys file,keys file bytes,function seconds,program version";
const std::string Long = ",probes,keys with probes";
const std::string V = ProgramVersion();

// Each case would catch a column out of place, a row of one kind filled with
// another kind's fields, probe columns not padded to the widest distribution,
// runs numbered from 0, a field with a comma or quote breaking the row, or a
// stopped measurement that reads as complete.
TEST(ResultsCsv, RowsOfEveryKind) {
  struct Case {
    const char *What;
    std::vector<RunRecord> Runs;
    std::string Csv;
  };
  const Case cases[] = {
      {"nothing run yet", {}, Header + Provenance + "\n"},
      {"speed only: no probe columns; one stopped, with the calls it made",
       {SpeedRun({Timed("Simple", 0.25, 1000, 1000), Timed("RS", 0.0, 600, 1000)})},
       Header + Provenance + "\n1,speed,Simple,,,,,,,,0.25,false,1000,1000,,,,0.25," + V +
           "\n1,speed,RS,,,,,,,,0,true,600,1000,,,,0," + V + "\n"},
      // Long, not wide: a row per probe count that occurs, none for a count of 0.
      {"a distribution at 1/2 beside a speed run",
       {TableRun(RunKind::Distribution, "None (Linear probing)",
                 {Probed("Simple", 8, 4, 1.5, {3, 0, 1}), Probed("FNV", 8, 4, 1.0, {4})}),
        SpeedRun({Timed("FNV", 0.5, 1000, 1000)})},
       Header + Provenance + Long +
           "\n1,distribution,Simple,4,8,0.5,None (Linear probing),1.5,1.5,3,,false,,,4,,,," + V +
           ",1,3\n1,distribution,Simple,4,8,0.5,None (Linear probing),1.5,1.5,3,,false,,,4,,,," + V +
           ",3,1\n1,distribution,FNV,4,8,0.5,None (Linear probing),1,1.5,1,,false,,,4,,,," + V +
           ",1,4\n2,speed,FNV,,,,,,,,0.5,false,1000,1000,,,,0.5," + V + ",,\n"},
      // A full table has no expectation; a stopped function's load is that of
      // the keys it inserted.
      {"a sweep through a full table, one point stopped",
       {TableRun(RunKind::Sweep, "None (Linear probing)",
                 {Probed("K&R", 4, 3, 2.0, {1, 1, 1}), Probed("K&R", 3, 3, 2.0, {1, 1, 1}),
                  Probed("K&R", 8, 2, 1.0, {2}, 4)})},
       Header + Provenance + Long + "\n" +
           [] {
             std::string rows;
             for (const char *point : {"3,4,0.75,None (Linear probing),2,2.5,3,,false,,,3",
                                       "3,3,1,None (Linear probing),2,,3,,false,,,3"})
               for (const char *count : {",1,1", ",2,1", ",3,1"})
                 rows += std::string("1,sweep,K&R,") + point + ",,,," + V + count + "\n";
             return rows;
           }() +
           "1,sweep,K&R,2,8,0.25,None (Linear probing),1,1.1666666666666665,1,,true,,,4,,,," + V +
           ",1,2\n"},
      // The detail changes no column of the speed row; a key-length sweep's
      // point has its length as table size and the median per call as seconds.
      {"a detailed speed run and a key-length sweep beside a distribution",
       {SpeedRun({[] {
          FunctionRecord f = Timed("XXH3", 0.5, 1000, 1000);
          f.PerCall = PerCall(256, 8.0);
          return f;
        }()}),
        KeyLengthRun({SweepPoint("XXH3", PerCall(4, 2.0)), SweepPoint("XXH3", PerCall(8, 2.5, 3))}),
        TableRun(RunKind::Distribution, "None (Linear probing)", {Probed("FNV", 8, 1, 1.0, {1})})},
       Header + Provenance + Long + "\n1,speed,XXH3,,,,,,,,0.5,false,1000,1000,,,,0.5," + V +
           ",,\n2,key-length sweep,XXH3,,4,,,,,,2e-09,false,7,7,,,,," + V +
           ",,\n2,key-length sweep,XXH3,,8,,,,,,2.5e-09,true,3,7,,,,," + V +
           ",,\n3,distribution,FNV,1,8,0.125,None (Linear probing),1,1.0714285714285714,1,,false,,,1,"
           ",,," + V + ",1,1\n"},
      // Double hashing at 1/8: ln(8/7) * 8.
      {"names with commas and quotes",
       {TableRun(RunKind::Distribution, "Sec, \"2\"", {Probed("A,B", 8, 1, 1.0, {1})})},
       Header + Provenance + Long +
           "\n1,distribution,\"A,B\",1,8,0.125,\"Sec, \"\"2\"\"\",1,1.0682511409961806,1,,false,,,1,,,," +
           V + ",1,1\n"},
      // The keys file and each function's time, where they are known.
      {"the provenance of a distribution",
       {[] {
         std::vector<RunRecord> runs = {TableRun(RunKind::Distribution, "None (Linear probing)",
                                                 {Probed("FNV", 8, 1, 1.0, {1})})};
         runs[0].Functions[0].RunSeconds = 0.125;
         NameKeysFile(runs, 0, "words, \"big\".txt", 4096);
         return runs[0];
       }()},
       Header + Provenance + Long +
           "\n1,distribution,FNV,1,8,0.125,None (Linear probing),1,1.0714285714285714,1,,false,,,1,"
           "\"words, \"\"big\"\".txt\",4096,0.125," + V + ",1,1\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(ResultsCsv(c.Runs), c.Csv);
  }
}

// Catches a missing figure (the distribution above all), a settings block of
// the wrong kind, a null where a number belongs, or unbalanced brackets.
TEST(ResultsJson, RunsWithSettingsAndEveryFigure) {
  RunRecord distribution =
      TableRun(RunKind::Distribution, "DJB2",
               {Probed("Simple", 8, 4, 1.5, {3, 0, 1}, 5), Probed("FNV", 0, 0, 0.0, {})});
  distribution.DuplicatesSkipped = 1;
  const std::vector<RunRecord> runs = {SpeedRun({Timed("Simple", 0.25, 600, 1000)}), distribution,
                                       TableRun(RunKind::Sweep, "None (Linear probing)", {})};
  // clang-format off
  const std::string expected = R"json({
  "program_version": ")json" + V + R"json(",
  "runs": [
    {
      "run": 1,
      "kind": "speed",
      "settings": {"key_length": 256, "iterations": 1000},
      "functions": [
        {"name": "Simple", "seconds": 0.25, "calls": 600, "planned_calls": 1000, "stopped": true}
      ]
    },
    {
      "run": 2,
      "kind": "distribution",
      "settings": {"keys": 4, "table_size": 8, "load_factor": 0.5, "secondary_function": "DJB2", "probing": "double", "duplicates_skipped": 1},
      "functions": [
        {"name": "Simple", "keys": 4, "planned_keys": 5, "table_size": 8, "load_factor": 0.5, "average_probes": 1.5, "ideal_expectation": 1.3862943611198906, "most_probes": 3, "probe_counts": [3, 0, 1], "stopped": true},
        {"name": "FNV", "keys": 0, "planned_keys": 0, "table_size": 0, "load_factor": 0, "average_probes": 0, "ideal_expectation": 1, "most_probes": 0, "probe_counts": [], "stopped": false}
      ]
    },
    {
      "run": 3,
      "kind": "sweep",
      "settings": {"keys": 4, "secondary_function": "None (Linear probing)", "probing": "linear"},
      "functions": []
    }
  ]
}
)json";
  // clang-format on
  EXPECT_EQ(ResultsJson(runs), expected);
  EXPECT_EQ(ResultsJson({}), "{\n  \"program_version\": \"" + V + "\",\n  \"runs\": []\n}\n");
}

// The time per call where it was measured: catches the detail of a speed run
// or a key-length sweep's points left out of the file, a median taken for
// the minimum, or the stopped point's repetitions taken as planned.
TEST(ResultsJson, TimePerCallOfADetailedRunAndAKeyLengthSweep) {
  FunctionRecord detailed = Timed("CRC32C", 0.125, 1000, 1000);
  detailed.PerCall = PerCall(256, 16.0);
  const std::vector<RunRecord> runs = {SpeedRun({detailed}),
                                       KeyLengthRun({SweepPoint("FNV-1a", PerCall(4, 2.0)),
                                                     SweepPoint("FNV-1a", PerCall(8, 4.0, 2))})};
  // clang-format off
  const std::string expected = R"json({
  "program_version": ")json" + V + R"json(",
  "runs": [
    {
      "run": 1,
      "kind": "speed",
      "settings": {"key_length": 256, "iterations": 1000},
      "functions": [
        {"name": "CRC32C", "seconds": 0.125, "calls": 1000, "planned_calls": 1000, "per_call": {"key_length": 256, "ns_per_call": 16, "min_ns_per_call": 15, "max_ns_per_call": 18, "bytes_per_ns": 16, "repetitions": 7, "planned_repetitions": 7}, "stopped": false}
      ]
    },
    {
      "run": 2,
      "kind": "key-length sweep",
      "settings": {},
      "functions": [
        {"name": "FNV-1a", "per_call": {"key_length": 4, "ns_per_call": 2, "min_ns_per_call": 1, "max_ns_per_call": 4, "bytes_per_ns": 2, "repetitions": 7, "planned_repetitions": 7}, "stopped": false},
        {"name": "FNV-1a", "per_call": {"key_length": 8, "ns_per_call": 4, "min_ns_per_call": 3, "max_ns_per_call": 6, "bytes_per_ns": 2, "repetitions": 2, "planned_repetitions": 7}, "stopped": true}
      ]
    }
  ]
}
)json";
  // clang-format on
  EXPECT_EQ(ResultsJson(runs), expected);
  EXPECT_FALSE(UniformExpectation(runs[1], runs[1].Functions[0]));
}

// Past a load of 0.99 the formulas are far from a finite table's cost: both
// exports leave the expectation out (100 keys in 101 slots).
TEST(ResultsExport, NoIdealExpectationPastNinetyNinePercent) {
  const std::vector<RunRecord> runs = {
      TableRun(RunKind::Sweep, "None (Linear probing)", {Probed("FNV", 101, 100, 2.0, {50, 50})})};
  const std::string csv = ResultsCsv(runs);
  EXPECT_NE(csv.find(",None (Linear probing),2,,2,,false,,,100,,,," + V + ",1,50\n"),
            std::string::npos)
      << csv;
  const std::string json = ResultsJson(runs);
  EXPECT_NE(json.find("\"average_probes\": 2, \"ideal_expectation\": null,"), std::string::npos)
      << json;
}

// Catches a control character or quote in a name making the JSON invalid.
TEST(ResultsJson, NamesAreEscaped) {
  const std::string json = ResultsJson({TableRun(RunKind::Distribution, "a\"b\\c\n\x01", {})});
  EXPECT_NE(json.find(R"("secondary_function": "a\"b\\c\n\u0001")"), std::string::npos) << json;
}

// The speed chart's figure: key length x calls / seconds, in bytes per ns, or
// the per-call timing's. Catches the planned calls used for a stopped
// function, a division by a time of 0, a figure worked out from a time too
// short for the clock reads around it, and a figure refused for a time well
// under a millisecond, which the nanosecond clock gives exactly.
TEST(RunResults, BytesPerNanosecond) {
  const RunRecord run = SpeedRun({});
  EXPECT_DOUBLE_EQ(*BytesPerNanosecond(run, Timed("a", 0.1, 1000, 1000)), 256.0 * 1000 / 1e8);
  EXPECT_DOUBLE_EQ(*BytesPerNanosecond(run, Timed("a", 0.25, 500, 1000)), 256.0 * 500 / 2.5e8);
  EXPECT_DOUBLE_EQ(*BytesPerNanosecond(run, Timed("a", 0.000125, 1000, 1000)),
                   256.0 * 1000 / 1.25e5);
  for (const double tooShort : {0.0, 1e-6, 9e-6})
    EXPECT_FALSE(BytesPerNanosecond(run, Timed("a", tooShort, 1000, 1000)).has_value())
        << tooShort;
  FunctionRecord timed = Timed("a", 0.0, 1000, 1000);
  timed.PerCall = CallFigures{256, 128.0, 100.0, 200.0, {7, 7, false}};
  EXPECT_DOUBLE_EQ(*BytesPerNanosecond(run, timed), 2.0);
  EXPECT_FALSE(BytesPerNanosecond(TableRun(RunKind::Sweep, "x", {}), Timed("a", 1.0, 1, 1)));
}

// Records put on one thread come out on another in the order they were put,
// each function in the run begun before it. Catches a lost or reordered
// record (and, under ThreadSanitizer, an unguarded queue).
TEST(RunQueue, HandsRecordsOverInOrder) {
  RunQueue queue(nullptr);
  RunList list;
  RecordingSink lines;
  const auto deliver = [&] {
    for (RunItem &item : queue.Take().Items) Replay(std::move(item), lines, &list);
  };
  std::thread producer([&queue] {
    for (int r = 0; r < 50; ++r) {
      queue.Push(SpeedRun({}));
      for (int f = 0; f < 20; ++f) queue.Push(Timed(std::to_string(f), r, 1, 1));
    }
  });
  for (int k = 0; k < 100; ++k) deliver();
  producer.join();
  deliver();
  EXPECT_TRUE(lines.Lines.empty());
  ASSERT_EQ(list.Runs.size(), 50u);
  for (std::size_t r = 0; r < list.Runs.size(); ++r) {
    ASSERT_EQ(list.Runs[r].Functions.size(), 20u) << r;
    for (std::size_t f = 0; f < 20; ++f) {
      EXPECT_EQ(list.Runs[r].Functions[f].Name, std::to_string(f));
      EXPECT_EQ(list.Runs[r].Functions[f].Seconds, static_cast<double>(r));
    }
  }
}

}  // namespace

namespace {

// A quality run of two functions: one whole, with four samples, input bit 0
// changing output bit 0 every time and output bit 1 once; one stopped during
// its keys, so without avalanche.
RunRecord QualityRunOfTwo() {
  RunRecord run;
  run.Kind = RunKind::Quality;
  run.KeySet = "Two bytes";
  run.KeyCount = 4;
  run.TableSize = 11;
  run.LoadFactor = 4.0 / 11.0;
  run.Samples = 4;
  FunctionRecord whole;
  whole.Name = "FNV";
  whole.TableSize = 11;
  whole.Extent = {4, 4, false};
  QualityFigures &q = whole.Quality.emplace();
  q.Collisions = 1;
  q.ExpectedCollisions = 0.25;
  q.ChiSquarePerDf = 1.5;
  q.PValue = 0.125;
  q.Samples = {4, 4, false};
  q.Changes.assign(AvalancheInputBits * AvalancheOutputBits, 2);
  q.Changes[0] = 4;
  q.Changes[1] = 1;
  q.WorstBias = 1.0;
  q.MeanBias = 0.5;
  FunctionRecord cut;
  cut.Name = "K&R";
  cut.TableSize = 11;
  cut.Extent = {2, 4, true};
  cut.Quality.emplace().Samples = {0, 4, false};
  run.Functions = {whole, cut};
  return run;
}

// Would catch quality figures in the wrong columns, other runs' rows not
// padded for them, the columns shown without a quality run, or an avalanche
// figure where none was measured.
TEST(ResultsCsv, QualityRowsAndTheirColumns) {
  const std::string quality =
      ",key set,samples,planned samples,collisions,expected collisions,chi-square per df,p value,"
      "worst avalanche bias,mean avalanche bias";
  EXPECT_EQ(ResultsCsv({QualityRunOfTwo(), SpeedRun({Timed("FNV", 0.5, 1000, 1000)})}),
            Header + quality + Provenance +
                "\n1,quality,FNV,4,11,0.36363636363636365,,,,,,false,,,4,Two bytes,4,4,1,0.25,1.5,"
                "0.125,1,0.5,,,," + V +
                "\n1,quality,K&R,2,11,0.18181818181818182,,,,,,true,,,4,Two bytes,0,4,0,0,0,1,,,,,," +
                V + "\n2,speed,FNV,,,,,,,,0.5,false,1000,1000,,,,,,,,,,,,,0.5," + V + "\n");
  EXPECT_EQ(ResultsCsv({SpeedRun({Timed("FNV", 0.5, 1000, 1000)})}).find("key set"),
            std::string::npos);
}

TEST(ResultsJson, QualityFiguresWithTheWholeMatrix) {
  const std::string json = ResultsJson({QualityRunOfTwo()});
  for (const char *part :
       {"\"kind\": \"quality\"",
        "\"settings\": {\"key_set\": \"Two bytes\", \"keys\": 4, \"table_size\": 11, "
        "\"load_factor\": 0.36363636363636365, \"samples\": 4}",
        "{\"name\": \"FNV\", \"keys\": 4, \"planned_keys\": 4, \"table_size\": 11, "
        "\"collisions\": 1, \"expected_collisions\": 0.25, \"chi_square_per_df\": 1.5, "
        "\"p_value\": 0.125, \"samples\": 4, \"planned_samples\": 4, \"worst_avalanche_bias\": 1, "
        "\"mean_avalanche_bias\": 0.5, \"avalanche_stopped\": false, \"avalanche_matrix\": [[1, "
        "0.25, 0.5,",
        "\"worst_avalanche_bias\": null, \"mean_avalanche_bias\": null, \"avalanche_stopped\": "
        "false, \"avalanche_matrix\": null, \"stopped\": true}"})
    EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json.substr(0, 900);
  // 128 rows of 32 shares.
  const std::size_t from = json.find("\"avalanche_matrix\": [[");
  const std::size_t to = json.find("]]", from);
  const std::string matrix = json.substr(from, to - from);
  EXPECT_EQ(std::count(matrix.begin(), matrix.end(), '['), 1 + AvalancheInputBits);
  EXPECT_EQ(std::count(matrix.begin(), matrix.end(), ','),
            AvalancheInputBits * AvalancheOutputBits - 1);
}

}  // namespace
