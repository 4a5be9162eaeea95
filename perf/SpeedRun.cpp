/*
 * Times each ticked hash function on one fixed pseudo-random key and reports the result both as a
 * text line and as a record. Typed settings are parsed and range-checked first; the run then walks
 * the catalogue, and every function goes through the same timed loop. With detailed timing the
 * record is held back until the per-call figures are in it. A stop is seen between calls and
 * between functions, and the closing line is still written.
 */
#include "perf/SpeedRun.h"

#include "perf/CallTiming.h"
#include "core/Conversions.h"
#include "perf/Format.h"
#include "core/SystemMemory.h"

#include <algorithm>
#include <climits>

std::string MakeTestKey(int Length) {
  std::string key(static_cast<std::size_t>(std::max(Length, 0)), '\0');
  TestKeyGenerator generator(TestKeySeed);
  // The range has 255 - 32 + 1 = 224 values: an output of 1000 gives 1000 % 224 = 104, so the byte
  // is 32 + 104 = 136. No byte of the key is zero.
  for (char &c : key) c = static_cast<char>(generator.RandomInRange(32, 255));
  return key;
}

int MaxTestKeyLength() noexcept {
  const std::size_t quarter = PhysicalMemoryBytes() / 4;
  // The cap keeps the narrowing to int in range on machines where a quarter of the memory exceeds
  // it.
  return static_cast<int>(std::min<std::size_t>(quarter, INT_MAX - 1));
}

SpeedSettings ParseSpeedSettings(std::string_view KeyLengthText, std::string_view IterationsText) {
  SpeedSettings s;
  s.KeyLength = StrToInt(KeyLengthText);
  s.Iterations = StrToInt(IterationsText);
  const int longest = MaxTestKeyLength();
  // Both texts are converted before either range is checked, so iterations that are not a number
  // are reported ahead of a key length out of range.
  if (s.KeyLength < 2 || s.KeyLength > longest)
    throw RunSettingsError(Format("Invalid key length %s: it must be from 2 to %d.",
                                  TypedIntText(KeyLengthText, s.KeyLength).c_str(), longest));
  // A negative count would time nothing and print 0.000 s as if it had been measured.
  if (s.Iterations < 0)
    throw RunSettingsError(Format("Invalid iterations %s: it must be from 0 to %d.",
                                  TypedIntText(IterationsText, s.Iterations).c_str(), INT_MAX));
  return s;
}

std::string SpeedHeaderLine(int KeyLength, int Iterations) {
  return Format("keylen = %i, iterations = %i", KeyLength, Iterations);
}

std::string TimingLine(std::string_view Name, double Seconds) {
  // The precision passes the view's length, since a string_view need not end in a zero; names over
  // 18 characters are printed whole and push the columns right.
  return Format("%18.*s... %5.3f s", static_cast<int>(Name.size()), Name.data(), Seconds);
}

namespace {
// Where the results of the timed calls go, so that no call can be dropped as unused.
volatile std::uint32_t ResultSink;

FunctionRecord SpeedRecord(std::string_view Name, const SpeedResult &Result) {
  FunctionRecord record;
  record.Name = Name;
  record.Seconds = Result.Seconds;
  record.Extent = Result.Calls;
  return record;
}
}  // namespace

SpeedResult TimeHashFunction(HashFunction Function, std::string_view Name, int KeyLength,
                             int Iterations, SpeedTestIO &IO) {
  const std::string key = MakeTestKey(KeyLength);
  const char *const text = key.c_str();
  const auto size = static_cast<std::uint32_t>(KeyLength);
  std::uint32_t results = 0;

  int calls = 0;
  const std::int64_t t0 = IO.Time.Nanoseconds();
  while (calls < Iterations) {
    // Folding every value into a local uses each result without a volatile write inside the timed
    // span; the one write to ResultSink waits until the second clock read is done.
    results ^= Function(text, size);
    ++calls;
    if (IO.Stop.IsSet()) break;
  }
  const std::int64_t t1 = IO.Time.Nanoseconds();
  ResultSink = results;

  SpeedResult result;
  result.Seconds = static_cast<double>(t1 - t0) * 1e-9;
  result.Calls.Done = static_cast<std::uint64_t>(calls);
  result.Calls.Total = static_cast<std::uint64_t>(std::max(Iterations, 0));
  // A stop during the last call leaves calls equal to Iterations and does not count as stopped;
  // one during call 40 of 100 gives Done 40, Total 100 and Stopped.
  result.Calls.Stopped = calls < Iterations;
  if (IO.Results) IO.Results->AddFunction(SpeedRecord(Name, result));
  IO.Output.AppendLine(TimingLine(Name, result.Seconds) + StoppedNote(result.Calls, "iterations"));
  return result;
}

void RunPerformanceTest(const FunctionChoice &Functions, const SpeedSettings &Settings,
                        SpeedTestIO &IO) {
  bool anyTicked = false;
  // Looked up before any output, so a run with nothing ticked leaves neither a header nor an empty
  // record.
  for (int k = 0; k < Functions.Count() && !anyTicked; ++k) anyTicked = Functions.IsTicked(k);
  if (!anyTicked) {
    IO.Output.AppendLine(NoFunctionsLine);
    return;
  }

  IO.Output.AppendLine(SpeedHeaderLine(Settings.KeyLength, Settings.Iterations));
  IO.Output.AppendLine(SpeedSeparatorLine);
  if (IO.Results) {
    RunRecord run;
    run.Kind = RunKind::Speed;
    run.KeyLength = Settings.KeyLength;
    run.Iterations = Settings.Iterations;
    IO.Results->BeginRun(std::move(run));
  }
  for (int k = 0; k < Functions.Count(); ++k) {
    const std::size_t entry = static_cast<std::size_t>(k) + FirstBenchmarkEntry;
    if (entry >= HashCatalogueSize) break;
    if (!Functions.IsTicked(k)) continue;
    const HashCatalogueEntry &e = HashCatalogue[entry];
    if (!Settings.DetailedTiming) {
      TimeHashFunction(e.Function, e.Name, Settings.KeyLength, Settings.Iterations, IO);
      if (IO.Stop.IsSet()) break;
      continue;
    }
    // The record waits for the detail, which it holds too.
    SpeedTestIO timingOnly{{IO.Output, IO.Stop, IO.Progress}, IO.Time};
    const SpeedResult result =
        TimeHashFunction(e.Function, e.Name, Settings.KeyLength, Settings.Iterations, timingOnly);
    // Built here because timingOnly carries no record sink: adding the record inside the timing
    // call as well would list the function twice.
    FunctionRecord record = SpeedRecord(e.Name, result);
    CallTiming detail;
    if (!IO.Stop.IsSet())
      detail = MeasureCalls(e.Function, MakeTestKey(Settings.KeyLength),
                            static_cast<std::uint32_t>(Settings.KeyLength), IO.Stop);
    if (!detail.Timed.empty()) record.PerCall = RecordedFigures(detail);
    if (IO.Results) IO.Results->AddFunction(std::move(record));
    if (!detail.Timed.empty()) IO.Output.AppendLine(DetailLine(detail));
    if (IO.Stop.IsSet()) break;
  }
  IO.Output.AppendLine(DoneLine);
}
