#pragma once
// The figures of the speed test, the distribution test, the load-factor
// sweep and the key-length sweep as data: the pane's lines, the charts and the exported files are
// all views of these records, so nothing reads the pane's text back.

#include "perf/PerfIO.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class RunKind { Speed, Distribution, Sweep, KeyLengthSweep, Quality };

// Every kind of run with the name the exports give it: a new kind is one more
// entry here.
struct RunKindInfo {
  RunKind Kind;
  const char *Name;
};
inline constexpr std::array<RunKindInfo, 5> RunKinds = {
    {{RunKind::Speed, "speed"},
     {RunKind::Distribution, "distribution"},
     {RunKind::Sweep, "sweep"},
     {RunKind::KeyLengthSweep, "key-length sweep"},
     {RunKind::Quality, "quality"}}};

// "speed", "distribution", "sweep" or "key-length sweep", as the exports name
// the kinds.
[[nodiscard]] const char *RunKindName(RunKind Kind) noexcept;

// The time per call the detail line and the key-length sweep measure
// (CallTiming.h): of the whole repetitions, on a key of KeyLength bytes.
struct CallFigures {
  int KeyLength = 0;
  double MedianNs = 0.0;
  double MinNs = 0.0;
  double MaxNs = 0.0;
  RunExtent Repetitions;  // Stopped: a stop came before the last one ended

  // 0 when nothing was timed.
  [[nodiscard]] double BytesPerNs() const noexcept {
    return MedianNs > 0.0 ? KeyLength / MedianNs : 0.0;
  }
};

// The avalanche matrix's size: every bit of a 16-byte key against every bit
// of a 32-bit value.
inline constexpr int AvalancheInputBits = 128;
inline constexpr int AvalancheOutputBits = 32;

// A function's figures in the quality test (QualityRun.h).
struct QualityFigures {
  // Keys with the full-width value of an earlier key, and the number the
  // birthday bound expects of a function with random values.
  std::uint64_t Collisions = 0;
  double ExpectedCollisions = 0.0;
  // The chi-square of the keys' home slots in the run's table, per degree of
  // freedom (1 for random values), and its upper-tail p value.
  double ChiSquarePerDf = 0.0;
  double PValue = 1.0;
  // Avalanche samples taken of those planned; Stopped: a stop came during them.
  RunExtent Samples;
  // Changes[i * AvalancheOutputBits + j]: the samples in which flipping input
  // bit i changed output bit j. Empty when no sample was taken.
  std::vector<std::uint32_t> Changes;
  // The largest and the mean bias |2A - 1| over the cells, A the share of
  // samples that changed; 0 to 1.
  double WorstBias = 0.0;
  double MeanBias = 0.0;

  [[nodiscard]] bool AvalancheMeasured() const noexcept { return Samples.Done > 0; }
  // Cell (Input, Output)'s share of changes and bias; 0 when not measured.
  [[nodiscard]] double ChangeShare(int Input, int Output) const noexcept;
  [[nodiscard]] double Bias(int Input, int Output) const noexcept;
};

// One function's measurement; in a sweep, one per function and load factor;
// in a key-length sweep, one per function and key length.
struct FunctionRecord {
  std::string Name;
  // Distribution and sweep: the table the keys went into, sized before the
  // first insertion, and the keys inserted of those to insert.
  std::uint32_t TableSize = 0;
  double Average = 0.0;  // probes per inserted key
  // Element p - 1: the keys whose insertion took p probes, always counted
  // (whatever "Show distributions" says); no trailing zeros.
  std::vector<std::uint64_t> ProbeCounts;
  // Speed: the wall-clock seconds of the calls made.
  double Seconds = 0.0;
  // Speed with "Detailed timing", and the key-length sweep (whose Extent
  // counts the repetitions): the time per call.
  std::optional<CallFigures> PerCall;
  // Keys inserted or calls made, of those planned; Stopped for a measurement
  // a stop cut short, whose figures cover the Done units only.
  RunExtent Extent;
  // The quality test's figures; its Extent counts the keys hashed and its
  // TableSize is the chi-square's.
  std::optional<QualityFigures> Quality;
  // Distribution and sweep with "Compare with separate chaining": the average
  // successful search cost of per-slot lists holding the same keys.
  std::optional<double> Chaining;
  // The wall-clock seconds the measurement took, table and inserts included.
  std::optional<double> RunSeconds;

  [[nodiscard]] std::uint64_t Keys() const noexcept { return Extent.Done; }
  // The load the table reached: inserted keys / table size (0 without a table).
  [[nodiscard]] double LoadFactor() const noexcept;
  // The highest probe count any key needed; 0 without keys.
  [[nodiscard]] int MostProbes() const noexcept { return static_cast<int>(ProbeCounts.size()); }
};

// One run's settings and, in the order they were measured, its functions.
struct RunRecord {
  RunKind Kind = RunKind::Distribution;
  // Distribution and sweep.
  std::uint32_t KeyCount = 0;                      // keys to insert into every table
  std::uint32_t TableSize = 0;                     // distribution: the table of every function
  double LoadFactor = 0.0;                         // distribution: KeyCount / TableSize
  std::string Secondary;                           // the secondary function's catalogue name
  bool Linear = true;                              // no secondary function: linear probing
  bool Quadratic = false;                          // quadratic probing (Linear is then true)
  bool RobinHood = false;                          // Robin Hood insertion
  std::optional<std::uint64_t> DuplicatesSkipped;  // with "Skip duplicate keys"
  // Speed.
  int KeyLength = 0;
  int Iterations = 0;
  // Quality, with KeyCount, TableSize and LoadFactor: the key set's name and
  // the avalanche samples planned.
  std::string KeySet;
  std::uint32_t Samples = 0;
  // Distribution and sweep: the keys file the keys came from, as it was
  // named, and its size; empty and none when not known.
  std::string KeysFile;
  std::optional<std::uint64_t> KeysFileBytes;

  std::vector<FunctionRecord> Functions;
};

// The expected probes of an ideal function for Figures' load factor and the
// run's kind of probing; none for a speed run or a load above 0.99.
[[nodiscard]] std::optional<double> UniformExpectation(const RunRecord &Run,
                                                       const FunctionRecord &Figures) noexcept;

// Speed in bytes per ns: the per-call timing's where there is one; else key
// length x calls / seconds / 1e9, from the time read to the nanosecond, but
// only for a time of 10 us or more, beside which the two clock reads around
// the calls are below 0.5 %. None for a shorter time, which would mislead.
inline constexpr double ShortestChartedSeconds = 1e-5;
[[nodiscard]] std::optional<double> BytesPerNanosecond(const RunRecord &Run,
                                                       const FunctionRecord &Figures) noexcept;

// RFC 4180: a field with a comma, a quote, a line break or a NUL byte goes in
// quotes, its quotes doubled.
[[nodiscard]] std::string CsvField(const std::string &Text);

// Runs numbered from 1 in list order. CSV: a header row, then one row per
// function of every run: run number, kind of run, function, keys, table size,
// load factor, secondary function, average probes, ideal expectation, most
// probes, seconds, stopped ("true" for a measurement a stop cut short),
// iterations and planned iterations (speed: calls; key-length sweep:
// repetitions), planned keys (distribution and sweep), then the keys that
// needed 1, 2, ... probes up to the most of any row. A field a kind of run
// does not have is empty. A key-length sweep's row has the key length as its
// table size (the sweep hashes into a table of that size) and the median's
// seconds per call as its seconds.
// With a quality run among Runs, the fields after planned keys are the key
// set, samples taken and planned, collisions, expected collisions, the
// chi-square per degree of freedom, its p value and the worst and mean
// avalanche bias (0 to 1), empty in the rows of other runs; a quality row
// has its keys, table size and load factor, and no probe counts.
// Rows end with "\n".
[[nodiscard]] std::string ResultsCsv(const std::vector<RunRecord> &Runs);
// {"runs": [...]}: each run with its settings and every figure of each
// function, the whole probe distribution included; an expectation that does
// not exist is null. The time per call, where measured, is a function's
// "per_call" object. A quality run's function holds its figures and the whole
// avalanche matrix: "avalanche_matrix"[i][j] is the share of samples in which
// flipping input bit i changed output bit j.
[[nodiscard]] std::string ResultsJson(const std::vector<RunRecord> &Runs);

// The program's version, as the exports record it.
[[nodiscard]] const char *ProgramVersion() noexcept;

// Names the keys file of every distribution and sweep run from First on.
void NameKeysFile(std::vector<RunRecord> &Runs, std::size_t First, const std::string &Name,
                  std::optional<std::uint64_t> Bytes);

struct TableHandover;  // TableHandover.h

// Where a run puts its records as it measures.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  // A new run with its settings (Functions empty).
  virtual void BeginRun(RunRecord Run) = 0;
  // A function measured, belonging to the run begun last.
  virtual void AddFunction(FunctionRecord Figures) = 0;
  // A distribution run's table for the first page; only the window keeps it.
  virtual void HandOver(TableHandover && /*Table*/) {}
};

// Keeps the runs in a list.
class RunList final : public RecordSink {
 public:
  void BeginRun(RunRecord Run) override { Runs.push_back(std::move(Run)); }
  void AddFunction(FunctionRecord Figures) override;

  std::vector<RunRecord> Runs;
};
