#include "perf/SweepRun.h"

#include "perf/DistinctKeys.h"
#include "perf/Format.h"
#include "core/UniformHashing.h"

#include <algorithm>

std::uint32_t ParseSweepKeyCount(std::string_view MaxKeysText, std::size_t LoadedKeyCount) {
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
    if (distinct.Scanned.Stopped) {
      IO.Output.AppendLine(DoneLine);
      return;
    }
    count = static_cast<std::uint32_t>(distinct.Keys.size());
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

  const int steps = ticked * SweepPoints;
  int step = 0;
  bool stopped = false;
  for (int k = 0; k < functions.Count() && !stopped; ++k) {
    const std::size_t entry = static_cast<std::size_t>(k) + FirstBenchmarkEntry;
    if (entry >= HashCatalogueSize) break;
    if (!functions.IsTicked(k)) continue;
    const HashCatalogueEntry &function = HashCatalogue[entry];
    for (int point = 0; point < SweepPoints && !stopped; ++point) {
      if (IO.Stop.IsSet()) {
        stopped = true;
        break;
      }
      const double factor = SweepLoadFactor(point);
      DistributionSettings settings = DistributionSizedFor(count, factor);
      settings.Quadratic = Quadratic;
      settings.RobinHood = RobinHood;
      ++step;
      // As in the distribution test: the point's progress while its table is made.
      IO.Progress.BeginStep(count, step, std::max(step, steps), function.Name);
      auto table = NewDistributionTable(function.Function, secondary.Function, settings);
      const DistributionResult result =
          InsertKeys(*table, keys, count, IO, function.Name, step, std::max(step, steps));
      FunctionRecord record = DistributionRecord(function.Name, settings.TableSize, result);
      std::string chaining;
      if (IO.Controls.CompareChaining.load(std::memory_order_relaxed)) {
        record.Chaining = ChainingCost(*table);
        chaining = ChainingComparison(*record.Chaining);
      }
      table.reset();
      const std::optional<double> uniform = UniformHitProbes(record.LoadFactor(), linear);
      if (IO.Results) IO.Results->AddFunction(std::move(record));
      IO.Output.AppendLine(SweepLine(factor, function.Name, result.Average, uniform) + chaining +
                           StoppedNote(result.Keys, "keys"));
      if (result.NoSlot > 0) IO.Output.AppendLine(NoSlotLine(result.NoSlot));
      stopped = result.Keys.Stopped;
    }
  }
  IO.Output.AppendLine(DoneLine);
}
