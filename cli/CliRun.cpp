#include "cli/CliRun.h"

#include "cli/CliOptions.h"
#include "core/Conversions.h"
#include "perf/DistinctKeys.h"
#include "perf/DistributionRun.h"
#include "cli/FdSource.h"
#include "core/HashFunctions.h"
#include "cli/HashOutput.h"
#include "perf/KeysFile.h"
#include "perf/QualityRun.h"
#include "cli/ProgressBar.h"
#include "cli/TableCommand.h"
#include "cli/Utf8Text.h"
#include "perf/RunResults.h"
#include "perf/SpeedRun.h"
#include "perf/SweepRun.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A run that cannot be done; what() is the whole message after the program's name.
class RunFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct LineBuffer final : LineSink {
  std::vector<std::string> Lines;
  void AppendLine(std::string_view Line) override { Lines.emplace_back(Line); }
};

// The check list of the performance page with the chosen functions ticked.
class ChosenFunctions final : public FunctionChoice {
 public:
  explicit ChosenFunctions(const std::vector<std::size_t> &Entries)
      : Ticks(HashCatalogueSize - FirstBenchmarkEntry, false) {
    for (std::size_t e : Entries)
      if (e >= FirstBenchmarkEntry) Ticks[e - FirstBenchmarkEntry] = true;
  }
  [[nodiscard]] int Count() const override { return static_cast<int>(Ticks.size()); }
  [[nodiscard]] bool IsTicked(int Item) const override {
    return Ticks.at(static_cast<std::size_t>(Item));
  }

 private:
  std::vector<bool> Ticks;
};

struct Session {
  const CliOptions &Options;
  CliIO &IO;
  StopFlag Stop;
  LineBuffer Output;     // text
  RunList Records;       // the runs as data, for CSV and JSON
  std::string Document;  // CSV or JSON, written as it is
  RunProgress Progress;

  [[nodiscard]] bool ShowProgress() const { return IO.ErrIsTerminal && !Options.Quiet; }
  // Where a run puts its records: only an export needs them.
  [[nodiscard]] RecordSink *Results() {
    return Options.Format == OutputFormat::Text ? nullptr : &Records;
  }
  // The records as the window's export writes them.
  void Export() {
    if (!Options.File.empty()) {
      struct stat st {};
      const bool file = Options.File != "-" && ::stat(Options.File.c_str(), &st) == 0;
      // A file's name is bytes; the documents are UTF-8.
      NameKeysFile(Records.Runs, 0, Options.File == "-" ? "standard input" : Utf8Text(Options.File),
                   file ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(st.st_size))
                        : std::nullopt);
    }
    if (Options.Format == OutputFormat::Csv) Document = ResultsCsv(Records.Runs);
    if (Options.Format == OutputFormat::Json) Document = ResultsJson(Records.Runs);
  }
};

// Why KeysFileSource::Open refused Name.
std::string OpenFailure(const std::string &Name) {
  struct stat st {};
  if (::stat(Name.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (::access(Name.c_str(), R_OK) != 0) return std::strerror(errno);
  return "cannot be opened";
}

// Reads the keys of File ("-": standard input) into Keys. False when a stop
// came first.
bool LoadKeys(Session &S, const std::string &File, KeyStore &Keys) {
  const bool fromStdin = File == "-";
  const std::string name = fromStdin ? "standard input" : File;
  std::unique_ptr<ByteSource> source;
  if (fromStdin) {
    source = std::make_unique<FdSource>(S.IO.StdinFd, S.Stop);
  } else {
    source = KeysFileSource::Open(File);
    if (!source) throw RunFailure(name + ": " + OpenFailure(File));
  }
  ReadKeysResult result;
  try {
    ProgressBar bar(S.ShowProgress(), S.IO.Err, S.Progress, "Loading keys", "bytes", S.IO.Columns);
    result = ReadKeys(*source, Keys, S.Progress, S.Stop);
  } catch (const KeysFileError &e) {
    throw RunFailure(name + ": " + e.what());
  }
  // A read that a stop interrupted looks like the end of the input.
  return result == ReadKeysResult::Completed && !S.Stop.IsSet();
}

// --- hash --------------------------------------------------------------------------

HashedKey HashOne(const Session &S, std::string_view Key) {
  HashedKey hashed{std::string(Key), {}};
  // The slot the table would start from: it hashes the key as it keeps it.
  const std::string stored(StoredKey(hashed.Key.c_str()));
  for (std::size_t e : S.Options.Functions) {
    const HashCatalogueEntry &f = HashCatalogue[e];
    try {
      hashed.Slots.push_back(f.Function(stored.c_str(), S.Options.TableSize));
    } catch (const ConversionError &error) {
      throw RunFailure(std::string(f.Name) + ": " + error.what());
    }
  }
  return hashed;
}

// Hash's results in the chosen format as they come, held until Flush: a run
// that fails before its first flush leaves standard output empty.
class HashStream {
 public:
  HashStream(const CliOptions &Chosen, std::ostream &Stream) : Options(Chosen), Out(Stream) {}

  void Write(const HashedKey &Key) {
    Start();
    switch (Options.Format) {
      case OutputFormat::Text:
        Pending += HashTextKey(Options.Functions, Key);
        break;
      case OutputFormat::Csv:
        Pending += HashCsvKey(Options.Functions, Key);
        break;
      case OutputFormat::Json:
        Pending += HashJsonKey(Options.Functions, Key, Written == 0);
        break;
    }
    ++Written;
  }
  // Ends the document; a stopped run's is whole too, as far as it went.
  void Finish() {
    Start();
    if (Options.Format == OutputFormat::Json) Pending += HashJsonEnd(Written != 0);
    Flush();
  }
  void Flush() {
    errno = 0;
    Out << Pending;
    Out.flush();
    Pending.clear();
    if (!Out) throw RunFailure(OutputFailure(errno));
  }

 private:
  void Start() {
    if (Started) return;
    Started = true;
    if (Options.Format == OutputFormat::Csv) Pending += HashCsvHeader;
    if (Options.Format == OutputFormat::Json) Pending += HashJsonStart(Options.TableSize);
  }
  const CliOptions &Options;
  std::ostream &Out;
  std::string Pending;
  std::size_t Written = 0;
  bool Started = false;
};

// Hashes the keys of standard input as they are read: one key in, one result
// out, each block's results flushed before the next read waits, and only the
// key being read held. False when a stop came first.
bool HashStandardInput(Session &S, HashStream &Out) {
  static constexpr const char *LongKey = "standard input: a key does not fit in memory";
  FdSource source(S.IO.StdinFd, S.Stop);
  const std::size_t longest = DefaultKeysMemoryLimit();
  std::vector<char> block(std::size_t{1} << 16);
  std::string key;
  bool any = false;
  auto keyDone = [&] {
    Out.Write(HashOne(S, key));
    key.clear();
    any = true;
  };
  for (;;) {
    if (S.Stop.IsSet()) return false;
    std::size_t got = 0;
    try {
      got = source.Read(block.data(), block.size());
    } catch (const KeysFileError &e) {
      throw RunFailure(std::string("standard input: ") + e.what());
    }
    if (got == 0) break;
    const char *p = block.data();
    const char *const end = p + got;
    while (p < end) {
      const char *const sep = std::find_if(
          p, end, [](char c) { return IsKeySeparator(static_cast<unsigned char>(c)); });
      if (sep != p) {  // a key, or its part in this block
        if (key.size() + static_cast<std::size_t>(sep - p) > longest) throw RunFailure(LongKey);
        try {
          key.append(p, sep);
        } catch (const std::bad_alloc &) {
          throw RunFailure(LongKey);
        }
      }
      if (sep == end) break;
      p = sep + 1;
      if (key.empty()) continue;
      if (S.Stop.IsSet()) return false;
      keyDone();
    }
    if (any) Out.Flush();
  }
  if (S.Stop.IsSet()) return false;
  if (!key.empty()) keyDone();
  if (!any) throw RunFailure("standard input: no keys");
  return true;
}

bool RunHash(Session &S) {
  // The keys on the command line are hashed first: one that a function cannot
  // read ends the run before any output.
  std::vector<HashedKey> given;
  for (const std::string &key : S.Options.Keys)
    if (key != "-") given.push_back(HashOne(S, key));
  HashStream out(S.Options, S.IO.Out);
  std::size_t next = 0;
  bool whole = true;
  for (const std::string &key : S.Options.Keys) {
    if (key != "-")
      out.Write(given[next++]);
    else
      whole = HashStandardInput(S, out);
    if (!whole || S.Stop.IsSet()) {
      whole = false;
      break;
    }
  }
  out.Finish();
  return whole;
}

// --- speed -------------------------------------------------------------------------

// Passes the lines on and moves the progress on by one function per timing
// line: the speed test reports no progress of its own.
class SpeedProgressSink final : public LineSink {
 public:
  SpeedProgressSink(LineSink &Next, RunProgress &Steps, const std::vector<std::size_t> &Functions)
      : Inner(Next), Progress(Steps), Chosen(Functions) {
    Step(0);
  }
  void AppendLine(std::string_view Line) override {
    Inner.AppendLine(Line);
    // The header and the separator come first.
    if (++Lines > 2) Step(Lines - 2);
  }

 private:
  void Step(std::size_t Done) {
    if (Done >= Chosen.size()) return;
    Progress.BeginStep(Chosen.size(), 0, 0, HashCatalogue[Chosen[Done]].Name);
    Progress.SetDone(Done);
  }
  LineSink &Inner;
  RunProgress &Progress;
  const std::vector<std::size_t> &Chosen;
  std::size_t Lines = 0;
};

bool RunSpeed(Session &S) {
  const ChosenFunctions functions(S.Options.Functions);
  SpeedProgressSink sink(S.Output, S.Progress, S.Options.Functions);
  SteadyClock clock;
  SpeedTestIO io{{sink, S.Stop, S.Progress, S.Results()}, clock};
  ProgressBar bar(S.ShowProgress(), S.IO.Err, S.Progress, "Speed test", "functions", S.IO.Columns);
  try {
    RunPerformanceTest(functions, S.Options.Speed, io);
  } catch (const std::bad_alloc &) {
    // The timed key is the run's one large allocation.
    const std::string length = std::to_string(S.Options.Speed.KeyLength);
    throw RunFailure("--key-length " + length + ": a key of " + length +
                     " bytes does not fit in memory");
  }
  S.Export();
  return !S.Stop.IsSet();
}

// --- distribution ------------------------------------------------------------------

// The function whose step the run is in, as its progress names it.
std::string FunctionLabel(const Session &S) {
  const char *function = S.Progress.Read().Label;
  return function != nullptr ? function : "";
}

// Runs Test over the keys of the options' file, turning the table's failures
// into runs that cannot be done. Test returns nothing; the stop is read after.
template <typename Test>
bool RunOverKeys(Session &S, const char *Activity, Test &&T) {
  const CliOptions &o = S.Options;
  const std::string name = o.File == "-" ? "standard input" : o.File;
  KeyStore keys;
  if (!LoadKeys(S, o.File, keys)) return false;
  if (keys.empty()) throw RunFailure(name + ": no keys");
  std::uint32_t slots = 0;  // of the table being filled, for a message
  try {
    ProgressBar bar(S.ShowProgress(), S.IO.Err, S.Progress, Activity, "keys", S.IO.Columns);
    T(keys, slots);
  } catch (const RunSettingsError &e) {
    throw RunFailure(e.what());
  } catch (const OAHashTableException &e) {
    std::string message = name + ": " + FunctionLabel(S) + ": " + e.what();
    if (e.code() == OAHTErrorCode::DuplicateKey)
      message += " (--skip-duplicates tests the first distinct keys)";
    throw RunFailure(message);
  } catch (const ConversionError &e) {
    // "Reflexive" as the step reads keys as integers, as the window's table does.
    throw RunFailure(name + ": " + FunctionLabel(S) + ": " + e.what());
  } catch (const std::bad_alloc &) {
    throw RunFailure(name + ": a table of " + std::to_string(slots) +
                     " slots does not fit in memory");
  }
  S.Export();
  return !S.Stop.IsSet();
}

bool RunDistributionCommand(Session &S) {
  const CliOptions &o = S.Options;
  const ChosenFunctions functions(o.Functions);
  DistributionControls controls;
  controls.ShowDistributions = o.Report.ShowDistributions;
  controls.ShowProbeNumbers = o.Report.ShowProbeNumbers;
  controls.IncludePercentages = o.Report.IncludePercentages;
  controls.CompareUniform = o.CompareUniform;
  controls.CompareChaining = o.CompareChaining;
  DistributionIO io{{S.Output, S.Stop, S.Progress, S.Results()}, functions, controls, o.Jobs};
  return RunOverKeys(S, "Distribution test", [&](const KeyStore &Keys, std::uint32_t &Slots) {
    DistributionSettings settings = DistributionSizedFor(
        static_cast<std::uint32_t>(std::min<std::size_t>(o.Limits.MaxKeys, Keys.size())),
        o.Limits.MaxLoadFactor);
    settings.SkipDuplicates = o.SkipDuplicates;
    settings.Quadratic = o.Quadratic;
    settings.RobinHood = o.RobinHood;
    Slots = settings.TableSize;
    RunDistributionTest(Keys, settings, o.SecondaryEntry, io);
  });
}

bool RunSweepCommand(Session &S) {
  const CliOptions &o = S.Options;
  const ChosenFunctions functions(o.Functions);
  DistributionControls controls;
  controls.CompareChaining = o.CompareChaining;
  DistributionIO io{{S.Output, S.Stop, S.Progress, S.Results()}, functions, controls, o.Jobs};
  return RunOverKeys(S, "Load-factor sweep", [&](const KeyStore &Keys, std::uint32_t &Slots) {
    const std::uint32_t count = ParseSweepKeyCount(o.MaxKeysText, Keys.size());
    Slots = DistributionSizedFor(count, SweepLoadFactor(0)).TableSize;  // the largest
    RunLoadFactorSweep(Keys, count, o.SkipDuplicates, o.SecondaryEntry, io, o.Quadratic,
                       o.RobinHood);
  });
}

// --- quality -----------------------------------------------------------------------

bool RunQualityCommand(Session &S) {
  const CliOptions &o = S.Options;
  const ChosenFunctions functions(o.Functions);
  QualityIO io{{S.Output, S.Stop, S.Progress, S.Results()}, functions, o.Jobs};
  KeyStore keys;
  if (o.Quality.Set == KeySet::File) {
    if (!LoadKeys(S, o.File, keys)) return false;
    if (keys.empty()) throw RunFailure((o.File == "-" ? "standard input" : o.File) + ": no keys");
  }
  try {
    CheckQualitySettings(o.Quality, keys.size());
    ProgressBar bar(S.ShowProgress(), S.IO.Err, S.Progress, "Quality test", "keys and samples",
                    S.IO.Columns);
    RunQualityTest(keys, o.Quality, io);
  } catch (const RunSettingsError &e) {
    throw RunFailure(e.what());
  }
  S.Export();
  return !S.Stop.IsSet();
}

}  // namespace

std::string OutputFailure(int Errno) {
  std::string message = "standard output: cannot be written";
  if (Errno != 0) message += std::string(": ") + std::strerror(Errno);
  return message;
}

int RunCli(std::span<const std::string> Args, CliIO &IO) {
  // The table page's operations: a command line of their own.
  if (!Args.empty() && Args[0] == "table")
    return RunTableCommand(Args.subspan(1), IO.Out, IO.Err, &IO.Stop);
  const std::string program(CliProgramName);
  CliOptions options;
  try {
    options = ParseCommandLine(Args);
  } catch (const UsageError &e) {
    // Messages quote what was typed: escaped, so that each stays one line and
    // no escape sequence reaches the terminal.
    IO.Err << program << ": " << MessageText(e.what()) << "\nTry '" << program
           << " --help' for more information.\n";
    return ExitUsage;
  }

  bool whole = true;
  Session s{options, IO, StopFlag(IO.Stop), {}, {}, {}, {}};
  if (!options.Help && !options.Version) {
    try {
      switch (options.Command) {
        case CliCommand::Hash:
          whole = RunHash(s);
          break;
        case CliCommand::Speed:
          whole = RunSpeed(s);
          break;
        case CliCommand::Distribution:
          whole = RunDistributionCommand(s);
          break;
        case CliCommand::Sweep:
          whole = RunSweepCommand(s);
          break;
        case CliCommand::Quality:
          whole = RunQualityCommand(s);
          break;
        case CliCommand::None:
          break;
      }
    } catch (const RunFailure &e) {
      IO.Err << program << ": " << MessageText(e.what()) << '\n';
      return ExitFailure;
    } catch (const std::bad_alloc &) {
      // A key or a table larger than the memory the process may have.
      IO.Err << program << ": not enough memory for this run\n";
      return ExitFailure;
    } catch (const std::exception &e) {
      IO.Err << program << ": " << MessageText(e.what()) << '\n';
      return ExitFailure;
    } catch (const OAHashTableException &e) {  // not a std::exception
      IO.Err << program << ": " << MessageText(e.what()) << '\n';
      return ExitFailure;
    }
  }

  // A stopped run's lines and records are the window's for the same stop:
  // marked as partial.
  errno = 0;  // what a failed write leaves names the cause
  if (options.Help || options.Version) IO.Out << (options.Help ? HelpText() : VersionText());
  if (options.Format == OutputFormat::Text)
    for (const std::string &line : s.Output.Lines) IO.Out << line << '\n';
  IO.Out << s.Document;
  IO.Out.flush();
  if (!IO.Out) {
    IO.Err << program << ": " << OutputFailure(errno) << '\n';
    return ExitFailure;
  }
  return whole ? ExitSuccess : ExitStopped;
}
