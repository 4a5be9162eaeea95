// slotwise-cli's command line and runs, in process: the lines are the
// performance page's, errors have their statuses and name what is wrong.

#include "cli/CliOptions.h"
#include "tests/cli/CliSupport.h"
#include "perf/DistributionRun.h"
#include "core/HashFunctions.h"
#include "perf/KeysFile.h"
#include "perf/QualityRun.h"
#include "cli/FdSource.h"
#include "cli/ProgressBar.h"
#include "cli/Utf8Text.h"
#include "perf/SpeedRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct RecordingSink final : LineSink {
  std::vector<std::string> Lines;
  void AppendLine(std::string_view Line) override { Lines.emplace_back(Line); }
};

struct Ticks final : FunctionChoice {
  std::vector<bool> On = std::vector<bool>(HashCatalogueSize - FirstBenchmarkEntry, false);
  int Count() const override { return static_cast<int>(On.size()); }
  bool IsTicked(int Item) const override { return On.at(static_cast<std::size_t>(Item)); }
};

// The lines the performance page writes for a distribution run over File.
std::vector<std::string> PageDistributionLines(const std::string &File, const Ticks &Functions,
                                               const char *MaxKeys, const char *LoadFactor,
                                               std::size_t Secondary, const ReportOptions &Report,
                                               bool SkipDuplicates) {
  std::atomic<bool> stopRequested{false};
  const StopFlag stop(stopRequested);
  RunProgress progress;
  KeyStore keys;
  auto source = KeysFileSource::Open(File);
  EXPECT_TRUE(source);
  EXPECT_EQ(ReadKeys(*source, keys, progress, stop), ReadKeysResult::Completed);
  DistributionSettings settings = ParseDistributionSettings(MaxKeys, LoadFactor, keys.size());
  settings.SkipDuplicates = SkipDuplicates;
  DistributionControls controls;
  controls.ShowDistributions = Report.ShowDistributions;
  controls.ShowProbeNumbers = Report.ShowProbeNumbers;
  controls.IncludePercentages = Report.IncludePercentages;
  RecordingSink sink;
  DistributionIO io{{sink, stop, progress}, Functions, controls};
  RunDistributionTest(keys, settings, Secondary, io);
  return sink.Lines;
}

const std::string SmallKeys =
    "apple banana\tcherry\r\ndate elderberry fig\ngrape\fhoneydew kiwi "
    "lemon mango nectarine olive papaya quince raspberry";

// Options mapped onto the wrong setting, or functions run in the order given
// rather than the page's, would show as a line that differs.
TEST(CliDistribution, TextIsThePagesLinesForTheSameSettings) {
  TempFolder dir;
  const std::string file = dir.Write("keys.txt", SmallKeys);
  CliRig rig;

  Ticks all;  // every function of the page's list at start: the classic ones
  for (std::size_t e = FirstBenchmarkEntry; e < ClassicCatalogueSize; ++e)
    all.On[e - FirstBenchmarkEntry] = true;
  const CliOutcome defaults = rig.Run({"distribution", file});
  ASSERT_EQ(defaults.Status, ExitSuccess) << defaults.Err;
  EXPECT_EQ(defaults.Lines(), PageDistributionLines(file, all, "10000000", "0.500", 0, {}, false));
  EXPECT_EQ(defaults.Err, "") << "no progress bar when standard error is no terminal";

  Ticks two;
  two.On[FindCatalogueEntry("FNV", 0) - FirstBenchmarkEntry] = true;
  two.On[FindCatalogueEntry("Simple", 0) - FirstBenchmarkEntry] = true;
  const CliOutcome chosen = rig.Run({"distribution", "--function", "fnv", "--function=SIMPLE",
                                     "--secondary", "djb2", "--max-keys", "12", "--load-factor=0.9",
                                     "--distributions", "--probe-numbers", "--percentages", file});
  ASSERT_EQ(chosen.Status, ExitSuccess) << chosen.Err;
  const std::vector<std::string> page = PageDistributionLines(
      file, two, "12", "0.9", FindCatalogueEntry("DJB2", 0), {true, true, true}, false);
  EXPECT_EQ(chosen.Lines(), page);
  ASSERT_EQ(page.size(), 6u);
  EXPECT_NE(page[1].find("Count: 12, "), std::string::npos) << page[1];
  EXPECT_NE(page[3].find('['), std::string::npos) << "percentages shown: " << page[3];
}

// The quality test's lines as the logic writes them for the same settings.
std::vector<std::string> QualityLines(const KeyStore &File, const Ticks &Functions,
                                      const QualitySettings &Settings) {
  std::atomic<bool> stopRequested{false};
  const StopFlag stop(stopRequested);
  RunProgress progress;
  RecordingSink sink;
  QualityIO io{{sink, stop, progress}, Functions};
  RunQualityTest(File, Settings, io);
  return sink.Lines;
}

// Would catch an option mapped onto the wrong setting, the wrong default key
// set, or a file's duplicate keys counted as collisions.
TEST(CliQuality, LinesAreTheLogicsForTheSameSettings) {
  CliRig rig;
  Ticks classic;
  for (std::size_t e = FirstBenchmarkEntry; e < ClassicCatalogueSize; ++e)
    classic.On[e - FirstBenchmarkEntry] = true;
  const CliOutcome defaults = rig.Run({"quality", "--max-keys", "300", "--samples", "20"});
  ASSERT_EQ(defaults.Status, ExitSuccess) << defaults.Err;
  EXPECT_EQ(defaults.Lines(),
            QualityLines(KeyStore(), classic, {KeySet::Numbers, 300, 0.5, 20}));
  EXPECT_EQ(defaults.Lines().at(0), "Key set: Numbers, Count: 300, Tablesize: 601, Samples: 20");

  TempFolder dir;
  const std::string file = dir.Write("keys.txt", SmallKeys + " apple apple banana");
  Ticks two;
  two.On[FindCatalogueEntry("FNV", 0) - FirstBenchmarkEntry] = true;
  two.On[FindCatalogueEntry("XXH3", 0) - FirstBenchmarkEntry] = true;
  const CliOutcome fromFile = rig.Run({"quality", file, "--function", "xxh3", "--function", "FNV",
                                       "--load-factor", "0.25", "--samples", "7"});
  ASSERT_EQ(fromFile.Status, ExitSuccess) << fromFile.Err;
  KeyStore keys;
  std::istringstream words(SmallKeys);
  for (std::string word; words >> word;) keys.Append(word);
  keys.Append("apple");
  EXPECT_EQ(fromFile.Lines(), QualityLines(keys, two, {KeySet::File, 10000000, 0.25, 7}));
  EXPECT_EQ(fromFile.Lines().at(0), "Key set: Keys file, Count: 16, Tablesize: 67, Samples: 7");
  ASSERT_EQ(fromFile.Lines().size(), 5u);
  EXPECT_EQ(fromFile.Lines()[2].substr(0, 40), "               FNV: collisions 0 (expect");

  const CliOutcome sparse = rig.Run({"quality", "--key-set", "sparse", "--function", "Simple",
                                     "--samples", "5", "--format", "csv"});
  ASSERT_EQ(sparse.Status, ExitSuccess) << sparse.Err;
  ASSERT_EQ(sparse.Lines().size(), 2u);
  EXPECT_EQ(sparse.Lines()[1].substr(0, 27), "1,quality,Simple,2081,4177,");
  const CliOutcome json = rig.Run({"quality", "--key-set", "two-bytes", "--function", "FNV",
                                   "--samples", "5", "--format", "json"});
  ASSERT_EQ(json.Status, ExitSuccess) << json.Err;
  EXPECT_NE(json.Out.find("\"avalanche_matrix\": [["), std::string::npos);
  EXPECT_NE(json.Out.find("\"key_set\": \"Two bytes\", \"keys\": 65025"), std::string::npos);
}

// "--ideal" is "--uniform" by the name the window now gives it: catches an
// alias that is accepted but sets nothing, or lines still saying "uniform".
TEST(CliDistribution, IdealIsAnotherNameForUniform) {
  TempFolder dir;
  const std::string file = dir.Write("keys.txt", SmallKeys);
  CliRig rig;
  const CliOutcome ideal = rig.Run({"distribution", file, "--function", "FNV", "--ideal"});
  const CliOutcome uniform = rig.Run({"distribution", file, "--function", "FNV", "--uniform"});
  ASSERT_EQ(ideal.Status, ExitSuccess) << ideal.Err;
  EXPECT_EQ(ideal.Lines(), uniform.Lines());
  const std::vector<std::string> lines = ideal.Lines();
  EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string &Line) {
    return Line.find("; ideal ") != std::string::npos && Line.find("ratio") != std::string::npos;
  })) << ideal.Out;
  EXPECT_NE(rig.Run({"--help"}).Out.find("--ideal"), std::string::npos);
}

// The tables filled side by side must not show in what is written: catches
// --jobs read but not passed on as well as output that depends on it.
TEST(CliDistribution, JobsChangeNothingThatIsWritten) {
  TempFolder dir;
  const std::string file = dir.Write("keys.txt", SmallKeys);
  CliRig rig;
  for (const char *command : {"distribution", "sweep"})
    for (const char *format : {"text", "json"}) {
      SCOPED_TRACE(std::string(command) + " " + format);
      // The wall-clock time each function took differs from run to run.
      const auto timeless = [](std::string Out) {
        for (std::size_t at = Out.find("\"run_seconds\": "); at != std::string::npos;
             at = Out.find("\"run_seconds\": ", at + 1))
          Out.erase(at, Out.find_first_of(",}", at) - at);
        return Out;
      };
      const CliOutcome one = rig.Run({command, file, "--format", format, "--jobs", "1"});
      ASSERT_EQ(one.Status, ExitSuccess) << one.Err;
      EXPECT_EQ(timeless(rig.Run({command, file, "--format", format, "--jobs=4"}).Out),
                timeless(one.Out));
      EXPECT_EQ(timeless(rig.Run({command, file, "--format", format}).Out), timeless(one.Out));
    }
  EXPECT_EQ(ParseCommandLine(std::vector<std::string>{"sweep", file, "--jobs", "3"}).Jobs, 3u);
  EXPECT_EQ(ParseCommandLine(std::vector<std::string>{"sweep", file}).Jobs, 0u)
      << "one per core unless given";
}

// The three probing options reach the run: catches an option accepted but
// mapped onto nothing, or onto another's setting.
TEST(CliDistribution, QuadraticRobinHoodAndChainingAsThePageRunsThem) {
  TempFolder dir;
  const std::string file = dir.Write("keys.txt", SmallKeys);
  CliRig rig;
  const CliOutcome plain = rig.Run({"distribution", file, "--function", "FNV", "--distributions"});
  const CliOutcome all = rig.Run({"distribution", file, "--function", "FNV", "--distributions",
                                  "--quadratic", "--robin-hood", "--chaining"});
  ASSERT_EQ(all.Status, ExitSuccess) << all.Err;
  const std::vector<std::string> lines = all.Lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_NE(lines[1].find("Resolution: Quadratic probing, Robin Hood insertion"), std::string::npos)
      << lines[1];
  EXPECT_NE(lines[3].find("; chaining "), std::string::npos) << lines[3];
  EXPECT_NE(plain.Lines(), lines);
  const CliOutcome json = rig.Run({"distribution", file, "--function", "FNV", "--quadratic",
                                   "--chaining", "--format", "json"});
  EXPECT_NE(json.Out.find("\"probing\": \"quadratic\""), std::string::npos) << json.Out;
  EXPECT_NE(json.Out.find("\"chaining\": "), std::string::npos) << json.Out;
  const CliOutcome sweep =
      rig.Run({"sweep", file, "--function", "FNV", "--robin-hood", "--chaining", "--quiet"});
  ASSERT_EQ(sweep.Status, ExitSuccess) << sweep.Err;
  EXPECT_NE(sweep.Lines().at(0).find("; chaining "), std::string::npos) << sweep.Out;
  for (const char *option : {"--quadratic", "--robin-hood", "--chaining"})
    EXPECT_NE(rig.Run({"--help"}).Out.find(option), std::string::npos) << option;
}

// A duplicate ends the window's run with the table's error; the command line
// must not print the lines before it as if they were a result.
TEST(CliDistribution, DuplicatesFailWithoutOutputUnlessSkipped) {
  TempFolder dir;
  const std::string file = dir.Write("dup.txt", "one two three two four");
  CliRig rig;
  const CliOutcome failed = rig.Run({"distribution", "--function", "Simple", file});
  EXPECT_EQ(failed.Status, ExitFailure);
  EXPECT_EQ(failed.Out, "");
  EXPECT_EQ(failed.Err, "slotwise-cli: " + file +
                            ": Simple: The key already exists. (--skip-duplicates tests the "
                            "first distinct keys)\n");

  const CliOutcome skipped =
      rig.Run({"distribution", "--function", "Simple", "--skip-duplicates", file});
  ASSERT_EQ(skipped.Status, ExitSuccess) << skipped.Err;
  Ticks simple;
  simple.On[FindCatalogueEntry("Simple", 0) - FirstBenchmarkEntry] = true;
  EXPECT_EQ(skipped.Lines(), PageDistributionLines(file, simple, "10000000", "0.500", 0, {}, true));
}

// Keys from standard input go through the same reader: NUL bytes kept,
// the same white space.
TEST(CliDistribution, StandardInputIsReadLikeAFile) {
  TempFolder dir;
  const std::string bytes = std::string("a\0b c\vd e", 9) + "\n\n  f";
  const std::string file = dir.Write("keys.bin", bytes);
  CliRig rig;
  rig.StdinFd = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(rig.StdinFd, 0);
  const CliOutcome piped = rig.Run({"distribution", "-", "--function", "Knuth"});
  ::close(rig.StdinFd);
  const CliOutcome named = rig.Run({"distribution", file, "--function", "Knuth"});
  ASSERT_EQ(piped.Status, ExitSuccess) << piped.Err;
  EXPECT_EQ(piped.Out, named.Out);
  ASSERT_GE(piped.Lines().size(), 2u);
  EXPECT_NE(piped.Lines()[1].find("Count: 5,"), std::string::npos) << piped.Lines()[1];
}

// Standard input left non-blocking by a program that shares it: the first
// read before any keys arrived ended the run with "Resource temporarily
// unavailable". The keys come 200 ms after the run starts.
TEST(CliDistribution, NonBlockingStandardInputIsWaitedFor) {
  for (const char *command : {"distribution", "hash"}) {
    SCOPED_TRACE(command);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ASSERT_EQ(::fcntl(pipeFds[0], F_SETFL, ::fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK), 0);
    std::thread writer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      EXPECT_EQ(::write(pipeFds[1], "kiwi lime", 9), 9);
      ::close(pipeFds[1]);
    });
    CliRig rig;
    rig.StdinFd = pipeFds[0];
    const CliOutcome o = rig.Run({command, "-", "--function", "FNV"});
    writer.join();
    ::close(pipeFds[0]);
    EXPECT_EQ(o.Status, ExitSuccess) << o.Err;
    EXPECT_NE(o.Out.find(std::string(command) == "hash" ? "Key: lime" : "Count: 2,"),
              std::string::npos)
        << o.Out;
  }
}

// Standard output left non-blocking, with a reader slower than the program:
// every run with more than a pipe's 64 KiB of output failed with "Resource
// temporarily unavailable". The program's standard output waits instead; a
// full disk still fails, with its cause.
TEST(CliDistribution, NonBlockingStandardOutputIsWaitedFor) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  ASSERT_EQ(::fcntl(pipeFds[1], F_SETFL, ::fcntl(pipeFds[1], F_GETFL) | O_NONBLOCK), 0);
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "line " + std::to_string(i) + '\n';
  std::string read;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    char block[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], block, sizeof block)) > 0;)
      read.append(block, static_cast<std::size_t>(n));
  });
  {
    FdOutput buffer(pipeFds[1]);
    std::ostream out(&buffer);
    out << text.substr(0, 1000) << text.substr(1000);
    out.flush();
    EXPECT_TRUE(out.good());
  }
  ::close(pipeFds[1]);
  reader.join();
  ::close(pipeFds[0]);
  EXPECT_EQ(read, text);

  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  FdOutput buffer(full);
  std::ostream out(&buffer);
  errno = 0;
  out << text;
  out.flush();
  EXPECT_FALSE(out.good());
  EXPECT_EQ(errno, ENOSPC);
  ::close(full);
}

TEST(CliSpeed, LinesAreThePagesButForTheTimes) {
  CliRig rig;
  const CliOutcome o = rig.Run({"speed", "--function", "DJB2", "--function", "simple",
                                "--iterations", "50", "--key-length", "$10"});
  ASSERT_EQ(o.Status, ExitSuccess) << o.Err;
  const std::vector<std::string> lines = o.Lines();
  ASSERT_EQ(lines.size(), 5u) << o.Out;
  EXPECT_EQ(lines[0], SpeedHeaderLine(16, 50));
  EXPECT_EQ(lines[1], SpeedSeparatorLine);
  // The page's order, whatever the order given.
  const std::regex simple(R"(^ {12}Simple\.\.\. \d+\.\d{3} s$)");
  const std::regex djb2(R"(^ {14}DJB2\.\.\. \d+\.\d{3} s$)");
  EXPECT_TRUE(std::regex_match(lines[2], simple)) << lines[2];
  EXPECT_TRUE(std::regex_match(lines[3], djb2)) << lines[3];
  EXPECT_EQ(lines[4], DoneLine);

  const CliOutcome defaults = rig.Run({"speed", "--iterations", "1"});
  ASSERT_EQ(defaults.Lines().size(), 16u) << "every function of the page's list";
  EXPECT_EQ(defaults.Lines()[0], SpeedHeaderLine(256, 1));
  // A modern function runs when named, though the default list leaves it out.
  const CliOutcome modern = rig.Run({"speed", "--function", "xxh3", "--iterations", "1"});
  ASSERT_EQ(modern.Lines().size(), 4u) << modern.Out;
  EXPECT_TRUE(std::regex_match(modern.Lines()[2], std::regex(R"(^ {14}XXH3\.\.\. \d+\.\d{3} s$)")))
      << modern.Lines()[2];
}

// --detailed must reach the run: without it the page's detail lines would be
// silently missing from the shell's output.
TEST(CliSpeed, DetailedAddsTheDetailLineAfterEachFunction) {
  CliRig rig;
  const CliOutcome o = rig.Run(
      {"speed", "--function", "FNV", "--iterations", "10", "--key-length", "8", "--detailed"});
  ASSERT_EQ(o.Status, ExitSuccess) << o.Err;
  const std::vector<std::string> lines = o.Lines();
  ASSERT_EQ(lines.size(), 5u) << o.Out;
  EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(^ {15}FNV\.\.\. \d+\.\d{3} s$)")))
      << lines[2];
  EXPECT_TRUE(std::regex_match(
      lines[3],
      std::regex(
          R"(^ {20}ns/call [\d.]+, bytes/ns [\d.]+ \(median of 7; min [\d.]+, max [\d.]+\)$)")))
      << lines[3];
  EXPECT_EQ(lines[4], DoneLine);
}

TEST(CliHash, EachKeyUnderEachFunctionAsTheTableHashesIt) {
  CliRig rig;
  const CliOutcome o = rig.Run(
      {"hash", "--size", "101", "--function", "FNV", "--function", "reflexive", "12345", "678"});
  ASSERT_EQ(o.Status, ExitSuccess) << o.Err;
  const std::vector<std::string> expected = {
      "Key: 12345",
      "         Reflexive: " + std::to_string(ReflexiveHash("12345", 101)),
      "               FNV: " + std::to_string(FNVHash("12345", 101)),
      "Key: 678",
      "         Reflexive: " + std::to_string(ReflexiveHash("678", 101)),
      "               FNV: " + std::to_string(FNVHash("678", 101)),
  };
  EXPECT_EQ(o.Lines(), expected);

  // The table keeps a key's first 31 bytes and hashes those.
  const std::string longKey(40, 'x'), kept(31, 'x');
  ASSERT_NE(FNVHash(kept.c_str(), 101), FNVHash(longKey.c_str(), 101))
      << "the key must be one whose cut changes its hash";
  const CliOutcome cut = rig.Run({"hash", "--size", "101", "--function", "FNV", longKey});
  EXPECT_EQ(cut.Lines(), (std::vector<std::string>{
                             "Key: " + longKey,
                             "               FNV: " + std::to_string(FNVHash(kept.c_str(), 101))}));

  // A line feed in a key made a line that is no key: shown as messages show it.
  const CliOutcome control = rig.Run({"hash", "--size", "101", "--function", "FNV", "a\nb\x1b"});
  EXPECT_EQ(control.Lines(),
            (std::vector<std::string>{"Key: a\\nb\\x1b", "               FNV: " +
                                                           std::to_string(FNVHash("a\nb\x1b", 101))}));

  // Reflexive reads keys as numbers: a word is a run that cannot be done.
  const CliOutcome word = rig.Run({"hash", "--function", "Reflexive", "12", "abc"});
  EXPECT_EQ(word.Status, ExitFailure);
  EXPECT_EQ(word.Out, "");
  EXPECT_EQ(word.Err, "slotwise-cli: Reflexive: 'abc' is not a valid integer value\n");
}

TEST(CliHash, KeysFromStandardInputInTheirPlace) {
  TempFolder dir;
  const std::string file = dir.Write("keys.txt", "b\nc\n");
  CliRig rig;
  rig.StdinFd = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(rig.StdinFd, 0);
  const CliOutcome o = rig.Run({"hash", "--function", "K&R", "a", "-", "d"});
  ::close(rig.StdinFd);
  ASSERT_EQ(o.Status, ExitSuccess) << o.Err;
  std::vector<std::string> keys;
  for (const std::string &line : o.Lines())
    if (line.rfind("Key: ", 0) == 0) keys.push_back(line.substr(5));
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(o.Lines().size(), 8u);
}

// Standard output as the test reads it while a run writes it: buffered as
// a stream is, so that only what the run flushes (or overflows) is seen.
class WatchedOutput final : public std::streambuf {
 public:
  WatchedOutput() { setp(Buffer.data(), Buffer.data() + Buffer.size()); }
  bool WaitFor(const std::string &Text) {
    std::unique_lock lock(Mutex);
    return Arrived.wait_for(lock, std::chrono::seconds(20),
                            [&] { return Seen.find(Text) != std::string::npos; });
  }
  std::string Text() {
    std::lock_guard lock(Mutex);
    return Seen;
  }

 protected:
  int sync() override {
    {
      std::lock_guard lock(Mutex);
      Seen.append(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    }
    setp(Buffer.data(), Buffer.data() + Buffer.size());
    Arrived.notify_all();
    return 0;
  }
  int_type overflow(int_type C) override {
    sync();
    if (!traits_type::eq_int_type(C, traits_type::eof())) sputc(traits_type::to_char_type(C));
    return traits_type::not_eof(C);
  }

 private:
  std::array<char, 1 << 16> Buffer{};
  std::mutex Mutex;
  std::condition_variable Arrived;
  std::string Seen;
};

// "hash -" held every key and result until its input ended: 9 MB of keys took
// 4 GB, and Ctrl+C went unheard. Each key's result must come out while the
// input is still open, and a stop must end the run there.
TEST(CliHash, StandardInputIsHashedAsItArrives) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  auto feed = [&](const std::string &Bytes) {
    ASSERT_EQ(::write(pipeFds[1], Bytes.data(), Bytes.size()), static_cast<ssize_t>(Bytes.size()));
  };
  WatchedOutput watched;
  std::ostream out(&watched);
  std::ostringstream err;
  std::atomic<bool> stop{false};
  CliIO io{out, err, stop};
  io.StdinFd = pipeFds[0];
  int status = -1;
  std::thread run([&] {
    const std::vector<std::string> args = {"hash", "--function", "FNV", "--size",
                                           "101",  "first",      "-"};
    status = RunCli(args, io);
  });
  feed("alpha beta\n");
  EXPECT_TRUE(watched.WaitFor(
      "Key: beta\n               FNV: " + std::to_string(FNVHash("beta", 101)) + "\n"))
      << watched.Text();
  // Many blocks: each block's results come out before the next is read.
  std::string many;
  for (int i = 0; i < 20000; ++i) many += "key" + std::to_string(i) + '\n';
  feed(many);
  EXPECT_TRUE(watched.WaitFor("Key: key19999\n")) << "while the input is still open";
  stop = true;
  feed("late\n");  // wakes the read, as the signal does in the program
  run.join();
  ::close(pipeFds[1]);
  ::close(pipeFds[0]);
  EXPECT_EQ(status, ExitStopped);
  EXPECT_EQ(err.str(), "");
  const std::string text = watched.Text();
  EXPECT_EQ(text.rfind("Key: first\n", 0), 0u) << "the keys in their order";
  EXPECT_EQ(text.find("Key: late"), std::string::npos) << "nothing hashed after the stop";
}

// An input without keys is a run that cannot be done, as the manual says;
// "hash -" with nothing on standard input exited 0.
TEST(CliHash, StandardInputWithoutKeysEndsWithStatusOne) {
  TempFolder dir;
  const std::string blank = dir.Write("blank.txt", " \n\t\n");
  CliRig rig;
  rig.StdinFd = ::open(blank.c_str(), O_RDONLY);
  ASSERT_GE(rig.StdinFd, 0);
  const CliOutcome o = rig.Run({"hash", "a", "-"});
  ::close(rig.StdinFd);
  EXPECT_EQ(o.Status, ExitFailure);
  EXPECT_EQ(o.Out, "");
  EXPECT_EQ(o.Err, "slotwise-cli: standard input: no keys\n");
}

struct UsageCase {
  std::vector<std::string> Args;
  std::string Message;  // the first line after "slotwise-cli: "
};

// Each mistake must give status 2, print nothing on standard output, and say
// which option (with its value) or word is wrong before the hint.
TEST(CliUsage, MistakesNameTheOptionAndValue) {
  const std::vector<UsageCase> cases = {
      {{}, "no subcommand given (hash, speed, distribution, sweep or quality)"},
      {{"frobnicate"}, "unknown subcommand 'frobnicate'"},
      {{"speed", "--bogus"}, "unknown option '--bogus'"},
      {{"speed", "-x"}, "unknown option '-x'"},
      {{"hash", "k", "--size"}, "option '--size' needs a value"},
      {{"speed", "--quiet=yes"}, "option '--quiet' takes no value"},
      {{"speed", "--iterations", "abc"}, "--iterations 'abc': 'abc' is not a valid integer value"},
      {{"speed", "--iterations", "-1"},
       "--iterations '-1': Invalid iterations -1: it must be from 0 to 2147483647."},
      {{"speed", "--key-length", "1"},
       "--key-length '1': Invalid key length 1: it must be from 2 to "},
      {{"hash", "--size", "0", "k"},
       "--size '0': Invalid table size 0: it must be from 1 to 4294967295."},
      {{"quality", "--key-set", "words"},
       "--key-set 'words': the key set must be file, numbers, shared-prefix, two-bytes, sparse "
       "or random."},
      {{"quality", "--samples", "0"},
       "--samples '0': Invalid number of avalanche samples 0: it must be from 1 to 10000000."},
      {{"quality", "--samples", "10000001"},
       "--samples '10000001': Invalid number of avalanche samples 10000001: it must be from 1 to "
       "10000000."},
      {{"quality", "--samples", "lots"}, "--samples 'lots': 'lots' is not a valid integer value"},
      {{"quality", "--key-set", "file"},
       "quality --key-set file needs a FILE, or - for standard input"},
      {{"quality", "f", "--key-set", "sparse"},
       "quality reads FILE only with --key-set file: unexpected argument 'f'"},
      {{"quality", "f", "g"}, "unexpected argument 'g' for quality"},
      {{"quality", "--load-factor", "1e-9"},
       "--load-factor '1e-9': Load factor 1e-09 is too small for 10000000 keys"},
      {{"quality", "--max-keys", "2147483647"},
       "--max-keys '2147483647': Load factor 0.5 is too small for 2147483647 keys"},
      {{"quality", "--secondary", "FNV"}, "option '--secondary' does not apply to quality"},
      {{"distribution", "f", "--samples", "10"}, "option '--samples' does not apply to distribution"},
      {{"distribution", "f", "--quadratic", "--secondary", "FNV"},
       "option '--quadratic' takes no '--secondary': quadratic probing has no step function"},
      {{"quality", "--robin-hood"}, "option '--robin-hood' does not apply to quality"},
      {{"speed", "--chaining"}, "option '--chaining' does not apply to speed"},
      {{"quality", "--function", "Constant (1)"},
       "--function 'Constant (1)': no such hash function for quality (see --help)."},
      {{"distribution", "f", "--max-keys", "0"},
       "--max-keys '0': Invalid maximum of keys 0: it must be at least 1."},
      {{"distribution", "f", "--load-factor", "0"},
       "--load-factor '0': Invalid load factor 0: it must be above 0."},
      {{"distribution", "f", "--load-factor", "half"},
       "--load-factor 'half': 'half' is not a valid floating point value"},
      {{"speed", "--function", "Reflexive"},
       "--function 'Reflexive': no such hash function for speed (see --help)."},
      {{"hash", "--function", "md5", "k"},
       "--function 'md5': no such hash function for hash (see --help)."},
      {{"distribution", "f", "--secondary", "Knut"},
       "--secondary 'Knut': no such secondary hash function (see --help)."},
      {{"speed", "--format", "xml"}, "--format 'xml': the format must be text, csv or json."},
      {{"speed", "--size", "11"}, "option '--size' does not apply to speed"},
      {{"sweep", "f", "--load-factor", "0.5"}, "option '--load-factor' does not apply to sweep"},
      {{"sweep", "--max-keys", "x", "f"}, "--max-keys 'x': 'x' is not a valid integer value"},
      {{"speed", "--uniform"}, "option '--uniform' does not apply to speed"},
      {{"sweep", "f", "--ideal"}, "option '--ideal' does not apply to sweep"},
      {{"distribution", "f", "--percentages"}, "option '--percentages' needs '--distributions'"},
      {{"distribution", "f", "--jobs", "0"},
       "--jobs '0': Invalid number of jobs 0: it must be at least 1."},
      {{"sweep", "f", "--jobs", "two"}, "--jobs 'two': 'two' is not a valid integer value"},
      {{"sweep", "f", "--jobs"}, "option '--jobs' needs a value"},
      {{"speed", "--jobs", "2"}, "option '--jobs' does not apply to speed"},
      {{"distribution"}, "distribution needs a FILE, or - for standard input"},
      {{"sweep"}, "sweep needs a FILE, or - for standard input"},
      {{"distribution", "f", "g"}, "unexpected argument 'g' for distribution"},
      {{"hash"}, "hash needs at least one KEY, or - for standard input"},
      {{"hash", "-", "-"}, "hash reads standard input once: '-' is given twice"},
  };
  CliRig rig;
  for (const UsageCase &c : cases) {
    std::string line;
    for (const std::string &a : c.Args) line += a + ' ';
    SCOPED_TRACE(line);
    const CliOutcome o = rig.Run(c.Args);
    EXPECT_EQ(o.Status, ExitUsage);
    EXPECT_EQ(o.Out, "");
    const std::string prefix = "slotwise-cli: " + c.Message;
    EXPECT_EQ(o.Err.substr(0, prefix.size()), prefix) << o.Err;
    EXPECT_NE(o.Err.find("\nTry 'slotwise-cli --help' for more information.\n"), std::string::npos)
        << o.Err;
  }
}

// --size takes every size a function's value can be reduced by, 1 to
// 4294967295, so that its full-width value can be printed; typed as the
// page's boxes take numbers, hexadecimal as 32 unsigned bits.
TEST(CliUsage, SizesAsTyped) {
  struct Case {
    const char *Typed;
    std::uint32_t Size;   // 0: refused
    const char *Message;  // refused: what the user is told after the option
  };
  const Case cases[] = {
      {"1", 1, ""},
      {"2", 2, ""},
      {"+7", 7, ""},
      {" 5", 5, ""},
      {"$B", 11, ""},
      {"0x65", 101, ""},
      {"2147483648", 2147483648u, ""},
      {"4294967295", 4294967295u, ""},
      {"$FFFFFFFF", 4294967295u, ""},
      {"0", 0, "Invalid table size 0: it must be from 1 to 4294967295."},
      {"-1", 0, "Invalid table size -1: it must be from 1 to 4294967295."},
      {"4294967296", 0, "Invalid table size 4294967296: it must be from 1 to 4294967295."},
      {"$100000000", 0, "'$100000000' is not a valid integer value"},
      {"abc", 0, "'abc' is not a valid integer value"},
      {"", 0, "'' is not a valid integer value"},
      {"5 ", 0, "'5 ' is not a valid integer value"},
      {"$", 0, "'$' is not a valid integer value"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("'") + c.Typed + "'");
    const std::vector<std::string> args = {"hash", "--size", c.Typed, "k"};
    try {
      const CliOptions o = ParseCommandLine(args);
      EXPECT_EQ(o.TableSize, c.Size);
    } catch (const UsageError &e) {
      EXPECT_EQ(c.Size, 0u);
      EXPECT_EQ(std::string(e.what()), std::string("--size '") + c.Typed + "': " + c.Message);
    }
  }
}

// A function's full-width value, and every function at one slot: Universal
// divided by 0 there.
TEST(CliHash, AnySizeFromOneUp) {
  CliRig rig;
  const CliOutcome wide = rig.Run({"hash", "--size", "4294967295", "--function", "FNV", "a"});
  EXPECT_EQ(wide.Status, ExitSuccess);
  EXPECT_EQ(wide.Lines(), (std::vector<std::string>{"Key: a", "               FNV: 84696446"}));
  const CliOutcome one = rig.Run({"hash", "--size", "1", "--function", "Universal",
                                  "--function", "Constant (1)", "--function", "SipHash-2-4", "abc"});
  EXPECT_EQ(one.Status, ExitSuccess) << one.Err;
  EXPECT_EQ(one.Lines(), (std::vector<std::string>{"Key: abc", "      Constant (1): 1",
                                                   "         Universal: 0",
                                                   "       SipHash-2-4: 0"}));
}

TEST(CliUsage, HelpAndVersionWinOverEverythingElse) {
  CliRig rig;
  const CliOutcome help = rig.Run({"frobnicate", "--size", "x", "--help"});
  EXPECT_EQ(help.Status, ExitSuccess);
  EXPECT_EQ(help.Out, HelpText());
  EXPECT_NE(help.Out.find("STLPort"), std::string::npos) << "the help lists the functions";
  const CliOutcome version = rig.Run({"--version"});
  EXPECT_EQ(version.Status, ExitSuccess);
  EXPECT_EQ(version.Out, "slotwise-cli " SLOTWISE_VERSION "\n");
  // After "--" they are keys like any other.
  const CliOutcome key = rig.Run({"hash", "--function", "Simple", "--", "--help"});
  EXPECT_EQ(key.Status, ExitSuccess);
  EXPECT_EQ(key.Lines().at(0), "Key: --help");
}

// A file that cannot be read, or holds no keys, or a table too large for the
// machine: status 1, one line naming the file or setting, nothing on stdout.
TEST(CliFailure, RunsThatCannotBeDone) {
  TempFolder dir;
  const std::string missing = (dir.Path / "missing.txt").string();
  const std::string empty = dir.Write("empty.txt", " \n\t\n");
  const std::string some = dir.Write("some.txt", "a b c");
  const std::string folder = dir.Path.string();
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"distribution", missing}, missing + ": No such file or directory"},
      {{"distribution", folder}, folder + ": not a regular file"},
      {{"distribution", empty}, empty + ": no keys"},
      {{"distribution", some, "--load-factor", "1e-9"},
       "Load factor 1e-09 is too small for 3 keys: the table would need more than 2147483647 "
       "slots."},
  };
  CliRig rig;
  for (const auto &[args, message] : cases) {
    SCOPED_TRACE(message);
    const CliOutcome o = rig.Run(args);
    EXPECT_EQ(o.Status, ExitFailure);
    EXPECT_EQ(o.Out, "");
    EXPECT_EQ(o.Err, "slotwise-cli: " + message + "\n");
  }
}

// "Reflexive" as the step reads colliding keys as integers: a word ended the
// program with an abort instead of the window's message and status 1.
TEST(CliFailure, AStepThatCannotReadAKeyEndsTheRunWithItsMessage) {
  TempFolder dir;
  const std::string file = dir.Write("words.txt", "apple pear plum fig kiwi lime date sloe yuzu");
  const std::vector<std::vector<std::string>> runs = {
      {"distribution", file, "--function", "FNV", "--secondary", "Reflexive", "--load-factor", "1"},
      {"sweep", file, "--function", "FNV", "--secondary", "Reflexive"},
  };
  CliRig rig;
  for (const auto &args : runs) {
    SCOPED_TRACE(args[0]);
    const CliOutcome o = rig.Run(args);
    EXPECT_EQ(o.Status, ExitFailure);
    EXPECT_EQ(o.Out, "");
    EXPECT_TRUE(std::regex_match(
        o.Err, std::regex("slotwise-cli: " + file + ": FNV: '[a-z]+' is not a valid integer value\n")))
        << o.Err;
  }
}

// A table that cannot be made names its function: the message read
// "keys.txt: : Insufficient memory to create table.". The memory is held by a
// table of the test's own, so the run's passes the sizing check first.
TEST(CliFailure, ATableThatCannotBeMadeNamesItsFunction) {
  TempFolder dir;
  const std::string file = dir.Write("keys.txt", SmallKeys);
  const auto blocker = NewDistributionTable(SimpleHash, nullptr, DistributionSizedFor(50000, 0.5));
  SetSlotMemoryLimit(GetSlotMemoryInUse() + 1);
  CliRig rig;
  for (const char *command : {"distribution", "sweep"}) {
    SCOPED_TRACE(command);
    const CliOutcome o = rig.Run({command, file, "--function", "FNV"});
    EXPECT_EQ(o.Status, ExitFailure);
    EXPECT_EQ(o.Out, "");
    EXPECT_EQ(o.Err, "slotwise-cli: " + file + ": FNV: Insufficient memory to create table.\n");
  }
  SetSlotMemoryLimit(0);
}

// Messages quote what was typed: a line feed broke the one-line message and an
// escape sequence reached the terminal. Control characters (C0, DEL, C1) and
// bytes outside UTF-8 are shown escaped; valid UTF-8 as it is.
TEST(CliFailure, MessagesShowControlCharactersEscaped) {
  TempFolder dir;
  const std::string missing = (dir.Path / "k\teys\r\xff.txt").string();
  const std::string shown = (dir.Path / "k\\teys\\r\\xff.txt").string();
  const std::string hint = "\nTry 'slotwise-cli --help' for more information.";
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string Err;  // after "slotwise-cli: ", before the last line feed
  };
  const std::vector<Case> cases = {
      {{"speed", "--iterations", "1\n2"},
       ExitUsage,
       "--iterations '1\\n2': '1\\n2' is not a valid integer value" + hint},
      {{"fr\x1b[31mob"}, ExitUsage, "unknown subcommand 'fr\\x1b[31mob'" + hint},
      {{"speed", "--b\xc3\xa9\x07"}, ExitUsage, "unknown option '--b\xc3\xa9\\x07'" + hint},
      {{"distribution", missing}, ExitFailure, shown + ": No such file or directory"},
      {{"hash", "--function", "Reflexive", "--", "caf\xc3\xa9\x7f\xc2\x9b\x9b\xc0\xaf"},
       ExitFailure,
       "Reflexive: 'caf\xc3\xa9\\x7f\\xc2\\x9b\\x9b\\xc0\\xaf' is not a valid integer value"},
  };
  CliRig rig;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Err);
    const CliOutcome o = rig.Run(c.Args);
    EXPECT_EQ(o.Status, c.Status);
    EXPECT_EQ(o.Out, "");
    EXPECT_EQ(o.Err, "slotwise-cli: " + c.Err + "\n");
  }
}

// The exports are UTF-8 documents; a file's name is bytes, and one that was
// not UTF-8 made a JSON document no parser takes. Such bytes become U+FFFD.
TEST(CliFailure, AKeysFileNameOutsideUtf8LeavesTheExportsUtf8) {
  TempFolder dir;
  const std::string file = dir.Write("k\xff\xc0.txt", SmallKeys);
  const std::string shown = (dir.Path / "k\xEF\xBF\xBD\xEF\xBF\xBD.txt").string();
  CliRig rig;
  for (const char *format : {"json", "csv"}) {
    SCOPED_TRACE(format);
    const CliOutcome o = rig.Run({"distribution", file, "--function", "FNV", "--format", format});
    ASSERT_EQ(o.Status, ExitSuccess) << o.Err;
    EXPECT_TRUE(IsValidUtf8(o.Out)) << o.Out;
    EXPECT_NE(o.Out.find(shown), std::string::npos) << o.Out;
  }
}

// Output that cannot be written names the cause: a full disk read
// "Unknown error". /dev/full fails every write with ENOSPC; unbuffered, as
// the help is larger than standard output's buffer, which it wrote through.
TEST(CliFailure, OutputThatCannotBeWrittenNamesTheCause) {
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{"hash", "--function", "FNV", "key"},
        std::vector<std::string>{"speed", "--function", "FNV", "--iterations", "10", "--format",
                                 "json"},
        std::vector<std::string>{"--help"}}) {
    SCOPED_TRACE(args[0]);
    std::ofstream full;
    full.rdbuf()->pubsetbuf(nullptr, 0);
    full.open("/dev/full");
    ASSERT_TRUE(full.is_open());
    std::ostringstream err;
    std::atomic<bool> stop{false};
    CliIO io{full, err, stop};
    EXPECT_EQ(RunCli(args, io), ExitFailure);
    EXPECT_EQ(err.str(),
              "slotwise-cli: standard output: cannot be written: No space left on device\n");
  }
}

// Ctrl+C before the keys are read: no lines, and the status of an interrupt.
TEST(CliStop, AStopBeforeTheRunEndsItWith130) {
  TempFolder dir;
  const std::string file = dir.Write("keys.txt", SmallKeys);
  CliRig rig;
  rig.Stop = true;
  const CliOutcome o = rig.Run({"distribution", file});
  EXPECT_EQ(o.Status, ExitStopped);
  EXPECT_EQ(o.Out, "");
  EXPECT_EQ(o.Err, "");
}

TEST(CliProgress, BarTextFitsTheTerminal) {
  const WorkProgress half{50, 100, 3, 13, "Simple"};
  EXPECT_EQ(ProgressBarText(half, "Distribution test", "keys", 200),
            "[##########----------]  50% Distribution test, Simple (3 of 13): 50 of 100 keys");
  EXPECT_EQ(ProgressBarText({7, 0, 0, 0, nullptr}, "Loading keys", "bytes", 200),
            "Loading keys: 7 bytes")
      << "no bar and no share when the total is unknown";
  for (int columns : {1, 10, 40})
    EXPECT_LT(ProgressBarText(half, "Distribution test", "keys", columns).size(),
              static_cast<std::size_t>(std::max(columns, 2)))
        << "a line as wide as the terminal wraps, and \\r then redraws only its end";
}

// The bar goes to a terminal only, and never with --quiet: scripts read
// standard error for messages.
TEST(CliProgress, DrawnOnATerminalUnlessQuiet) {
  CliRig rig;
  rig.Terminal = true;
  const std::vector<std::string> slow = {"speed", "--function",   "Simple", "--key-length",
                                         "16384", "--iterations", "60000"};
  const CliOutcome drawn = rig.Run(slow);
  ASSERT_EQ(drawn.Status, ExitSuccess);
  EXPECT_NE(drawn.Err.find("\r[--------------------]   0% Speed test, Simple: 0 of 1 functions"),
            std::string::npos)
      << drawn.Err;
  EXPECT_EQ(drawn.Err.substr(drawn.Err.size() - 4), "\r\033[K") << "the line is cleared";

  std::vector<std::string> quiet = slow;
  quiet.push_back("--quiet");
  EXPECT_EQ(rig.Run(quiet).Err, "");
}

}  // namespace
