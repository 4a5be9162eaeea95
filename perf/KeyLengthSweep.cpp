/*
 * Times the ticked functions at the lengths of SweepKeyLengths, one function after another. For
 * each point MeasureCalls gives the timing, which goes to the results, if there are any, and then
 * through SweepLine to the output. The stop flag is looked at before each function and after each
 * point, so points already written stay.
 */
#include "perf/KeyLengthSweep.h"

#include "perf/Format.h"
#include "core/HashFunctions.h"
#include "perf/SpeedRun.h"

std::string SweepLine(std::string_view Name, int KeyLength, const CallTiming &Timing) {
  // The precision bounds the read, as a string_view need not end in a NUL.
  return Format("%18.*s... keylen %5d: ns/call %9.1f, bytes/ns %7.3f",
                static_cast<int>(Name.size()), Name.data(), KeyLength, Timing.MedianNs,
                Timing.BytesPerNs()) +
         StoppedNote(Timing.Repetitions, "repetitions");
}

void RunKeyLengthSweep(SweepIO &IO, const CallTimingSettings &Settings) {
  const int count = IO.Functions.Count();
  int ticked = 0;
  for (int k = 0; k < count; ++k) ticked += IO.Functions.IsTicked(k) ? 1 : 0;
  if (ticked == 0) {
    IO.Output.AppendLine(NoFunctionsLine);
    return;
  }

  if (IO.Results) {
    RunRecord run;
    run.Kind = RunKind::KeyLengthSweep;
    IO.Results->BeginRun(std::move(run));
  }
  // Counts the functions reached, not k: with 2 ticked at the start and a third ticked in time,
  // the last step shows as 3 of 3.
  int step = 0;
  for (int k = 0; k < count && !IO.Stop.IsSet(); ++k) {
    const std::size_t entry = static_cast<std::size_t>(k) + FirstBenchmarkEntry;
    if (entry >= HashCatalogueSize) break;
    if (!IO.Functions.IsTicked(k)) continue;
    const HashCatalogueEntry &e = HashCatalogue[entry];
    // Ticks changed since the start only stretch the step count.
    IO.Progress.BeginStep(SweepKeyLengths.size(), ++step, std::max(step, ticked), e.Name);
    for (std::size_t i = 0; i < SweepKeyLengths.size(); ++i) {
      const int length = SweepKeyLengths[i];
      const CallTiming t = MeasureCalls(e.Function, MakeTestKey(length),
                                        static_cast<std::uint32_t>(length), IO.Stop, Settings);
      if (t.Timed.empty()) break;  // stopped before a whole repetition
      if (IO.Results) {
        FunctionRecord record;
        record.Name = e.Name;
        record.PerCall = RecordedFigures(t);
        record.Extent = t.Repetitions;
        IO.Results->AddFunction(std::move(record));
      }
      IO.Output.AppendLine(SweepLine(e.Name, length, t));
      IO.Progress.SetDone(i + 1);
      // A point cut short after at least one repetition has been reported by now; only then does
      // the sweep leave.
      if (IO.Stop.IsSet()) break;
    }
  }
  IO.Output.AppendLine(DoneLine);
}
