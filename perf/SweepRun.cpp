/*
 * Measures every ticked function at each load factor by filling a fresh table per point. The keys
 * are settled once, deduplicated if asked, and shared by all points. A generator then hands out
 * one piece of work at a time, with its table's size in bytes, and the pool runs the pieces, each
 * writing its own record and line. The generator's counters live in the enclosing function, which
 * therefore has to outlast every piece.
 */
#include "perf/SweepRun.h"

#include "perf/DistinctKeys.h"
#include "perf/Format.h"
#include "core/UniformHashing.h"
#include "perf/RunPool.h"

#include <algorithm>
#include <chrono>

std::uint32_t ParseSweepKeyCount(std::string_view MaxKeysText, std::size_t LoadedKeyCount) {
  // The lowest load factor needs the largest table, so checking it covers the rest: 1000 keys at
  // 0.05 take about 20000 slots, at 0.95 about 1053.
  return ParseDistributionSettings(MaxKeysText, "0.05", LoadedKeyCount).KeyCount;
}

std::string SweepLine(double LoadFactor, std::string_view Name, double Average,
                      std::optional<double> Uniform) {
  const std::string expected = Uniform ? Format("%.3f", *Uniform) : std::string("\u2013");
  return Format("LF %.2f %14.*s: %.3f (ideal %s)", LoadFactor, static_cast<int>(Name.size()),
                Name.data(), Average, expected.c_str());
}

void RunLoadFactorSweep(const KeyStore &Keys, std::uint32_t KeyCount, bool SkipDuplicates,
                        std::size_t SecondaryEntry, DistributionIO &IO, bool Quadratic,
                        bool RobinHood) {
  const FunctionChoice &functions = IO.Functions;
  const int ticked = functions.TickedCount();
  if (ticked == 0) {
    IO.Output.AppendLine(NoFunctionsLine);
    return;
  }

  auto count = static_cast<std::uint32_t>(std::min<std::size_t>(KeyCount, Keys.size()));
  DistributionKeys keys(Keys);
  DistinctKeys distinct;
  if (SkipDuplicates) {
    distinct = FindDistinctKeys(Keys, count, IO.Stop, IO.Progress);
    // A partial scan would give a wrong key set, so the sweep ends here, before a run is recorded.
    if (distinct.Scanned.Stopped) {
      IO.Output.AppendLine(DoneLine);
      return;
    }
    count = static_cast<std::uint32_t>(distinct.Keys.size());
    // The span points into distinct.Keys, which must stay unchanged until the last table is
    // filled.
    keys = DistributionKeys(std::span<const char *const>(distinct.Keys));
  }

  const HashCatalogueEntry &secondary = HashCatalogue.at(Quadratic ? 0 : SecondaryEntry);
  const bool linear = secondary.Function == nullptr;
  if (IO.Results) {
    RunRecord run;
    run.Kind = RunKind::Sweep;
    run.KeyCount = count;
    run.Secondary = secondary.Name;
    run.Linear = linear;
    run.Quadratic = Quadratic;
    run.RobinHood = RobinHood;
    if (SkipDuplicates) run.DuplicatesSkipped = distinct.Duplicates;
    IO.Results->BeginRun(std::move(run));
  }

  // Each point of each ticked function, as the run reaches the function's tick.
  const int steps = ticked * SweepPoints;
  int step = 0;
  int k = 0;
  // Starting at the end value makes the first call of next look for a function.
  int point = SweepPoints;  // of function k - 1
  const HashCatalogueEntry *function = nullptr;
  const NextPiece next = [&]() -> std::optional<PoolPiece> {
    if (point == SweepPoints) {
      function = nullptr;
      // The loop's increment also runs after a match, so k already stands on the following choice
      // when the search resumes.
      for (; k < functions.Count() && function == nullptr; ++k) {
        const std::size_t entry = static_cast<std::size_t>(k) + FirstBenchmarkEntry;
        if (entry >= HashCatalogueSize) return std::nullopt;
        if (functions.IsTicked(k)) function = &HashCatalogue[entry];
      }
      if (function == nullptr) return std::nullopt;
      point = 0;
    }
    const double factor = SweepLoadFactor(point++);
    DistributionSettings settings = DistributionSizedFor(count, factor);
    settings.Quadratic = Quadratic;
    settings.RobinHood = RobinHood;
    ++step;
    // What next changes between calls is captured by value; a reference would show a piece the
    // state of a later point. The larger of step and steps keeps the progress total valid when
    // functions are ticked during the run: with one ticked at the start, a second one's first
    // point is step 20 of 20, not of 19.
    return PoolPiece{
        DistributionTableBytes(settings),
        [&, f = function, factor, settings, step = step, steps = std::max(step, steps)](
            RunIO &Piece) {
          DistributionIO io{Piece, functions, IO.Controls};
          // As in the distribution test: the point's progress while its table is made.
          io.Progress.BeginStep(count, step, steps, f->Name);
          const auto started = std::chrono::steady_clock::now();
          auto table = NewDistributionTable(f->Function, secondary.Function, settings);
          const DistributionResult result =
              InsertKeys(*table, keys, count, io, f->Name, step, steps);
          FunctionRecord record = DistributionRecord(f->Name, settings.TableSize, result);
          // Read before the chaining comparison, so its cost stays out of the measured time.
          record.RunSeconds =
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
          std::string chaining;
          if (io.Controls.CompareChaining.load(std::memory_order_relaxed)) {
            record.Chaining = ChainingCost(*table);
            chaining = ChainingComparison(*record.Chaining);
          }
          // The chaining cost needed the filled table; nothing below does, so its memory is given
          // back before the output.
          table.reset();
          // Uses the load reached, not the planned factor: a point for 0.50 stopped halfway is set
          // against the ideal at about 0.25. It has to come before the record is moved away.
          const std::optional<double> uniform = UniformHitProbes(record.LoadFactor(), linear);
          if (io.Results) io.Results->AddFunction(std::move(record));
          io.Output.AppendLine(SweepLine(factor, f->Name, result.Average, uniform) + chaining +
                               StoppedNote(result.Keys, "keys"));
          if (result.NoSlot > 0) io.Output.AppendLine(NoSlotLine(result.NoSlot));
          return !result.Keys.Stopped;
        }};
  };
  RunPooled(IO, IO.Jobs, next);
  IO.Output.AppendLine(DoneLine);
}
