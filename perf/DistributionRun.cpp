#include "DistributionRun.h"

#include "Conversions.h"
#include "Format.h"
#include "Placeholders.h"
#include "Primes.h"

#include <algorithm>
#include <climits>
#include <cmath>

DistributionSettings ParseDistributionSettings(std::string_view MaxKeysText,
                                               std::string_view LoadFactorText,
                                               std::size_t LoadedKeyCount) {
  const std::int32_t maxKeys = StrToInt(MaxKeysText);
  const double factor = StrToFloat(LoadFactorText);
  if (maxKeys < 1)
    throw RunSettingsError(
        Format("Invalid maximum of keys %d: it must be at least 1.", static_cast<int>(maxKeys)));
  if (!(factor > 0.0))
    throw RunSettingsError(Format("Invalid load factor %g: it must be above 0.", factor));

  DistributionSettings s;
  s.KeyCount = static_cast<std::uint32_t>(
      std::min<std::size_t>(static_cast<std::size_t>(maxKeys), LoadedKeyCount));
  const double wanted = std::trunc(static_cast<double>(s.KeyCount) / factor);
  if (!(wanted <= static_cast<double>(INT_MAX)))
    throw RunSettingsError(
        Format("Load factor %g is too small for %u keys: the table would need more than %d slots.",
               factor, s.KeyCount, INT_MAX));
  // A table needs at least 3 slots; a file of one or two keys still gets a run.
  s.TableSize = GetClosestPrime(std::max(static_cast<std::uint32_t>(wanted), 3u));
  const double bytes = static_cast<double>(s.TableSize) * sizeof(OAHTSlot<char *>);
  if (bytes > static_cast<double>(GetSlotMemoryLimit()))
    throw RunSettingsError(Format(
        "Load factor %g is too small for %u keys: a table of %u slots does not fit in memory.",
        factor, s.KeyCount, s.TableSize));
  s.LoadFactor = static_cast<double>(s.KeyCount) / static_cast<double>(s.TableSize);
  return s;
}

std::string DistributionHeaderLine(const DistributionSettings &Settings,
                                   std::string_view SecondaryName) {
  return Format("Count: %u, Tablesize: %u, LF: %1.3f, Resolution: %.*s", Settings.KeyCount,
                Settings.TableSize, Settings.LoadFactor, static_cast<int>(SecondaryName.size()),
                SecondaryName.data());
}

DistributionResult InsertKeys(DistributionTable &Table, const KeyStore &Keys,
                              std::uint32_t KeyCount, DistributionIO &IO, const char *Name,
                              int Step, int Steps) {
  DistributionResult result;
  IO.Progress.BeginStep(KeyCount, Step, Steps, Name);

  // The average counts this walk's probes only; a table may come with some.
  std::uint64_t probes = 0;
  std::uint64_t last = Table.GetStats().Probes;
  std::uint64_t lastMeasured = last;
  const std::size_t count = std::min<std::size_t>(Keys.size(), KeyCount);
  for (std::size_t k = 0; k < count; ++k) {
    // The table never writes through its data pointers.
    const char *key = Keys.CStr(k);
    Table.Insert(key, const_cast<char *>(key));
    const std::uint64_t now = Table.GetStats().Probes;
    probes += now - last;
    last = now;
    if (IO.Controls.ShowDistributions.load(std::memory_order_relaxed)) {
      ++result.Distribution[static_cast<int>(now - lastMeasured)];
      lastMeasured = now;
    }
    IO.Progress.SetDone(k + 1);
    if (IO.Stop.IsSet()) break;
  }
  result.Counters = Table.GetStats();
  if (result.Counters.Count != 0)
    result.Average = static_cast<double>(probes) / static_cast<double>(result.Counters.Count);
  return result;
}

void RunDistribution(HashFunction Function, const char *Name, HashFunction Secondary,
                     const KeyStore &Keys, const DistributionSettings &Settings, DistributionIO &IO,
                     int Step, int Steps) {
  if (IO.Handover.Placeholder)
    IO.Handover.Placeholder(Secondary != nullptr ? page::DumpEmptyDouble : page::DumpEmptyLinear);

  const OAHTSettings<char *> settings(static_cast<std::int32_t>(Settings.TableSize), Function,
                                      Secondary, 1.0, 2.0, DeletionPolicy::Pack, nullptr);
  auto table = std::make_unique<DistributionTable>(settings);
  const DistributionResult result =
      InsertKeys(*table, Keys, Settings.KeyCount, IO, Name, Step, Steps);

  IO.Output.AppendLine(ReportLine(Name, result.Average, result.Distribution, result.Counters.Count,
                                  IO.Controls.Options()));
  if (result.Counters.Expansions > 0)
    IO.Output.AppendLine(ExpansionsLine(result.Counters.Expansions));

  if (IO.Controls.DumpTable.load(std::memory_order_relaxed) && IO.Handover.Dump)
    IO.Handover.Dump({std::move(table), Function, Secondary});
}

void RunDistributionTest(const KeyStore &Keys, const DistributionSettings &Settings,
                         std::size_t SecondaryEntry, DistributionIO &IO) {
  const FunctionChoice &functions = IO.Functions;
  int ticked = 0;
  for (int k = 0; k < functions.Count(); ++k)
    if (functions.IsTicked(k)) ++ticked;
  if (ticked == 0) {
    IO.Output.AppendLine(NoFunctionsLine);
    return;
  }

  const HashCatalogueEntry &secondary = HashCatalogue.at(SecondaryEntry);
  IO.Output.AppendLine("");
  IO.Output.AppendLine(DistributionHeaderLine(Settings, secondary.Name));
  IO.Output.AppendLine(DistributionSeparatorLine);

  int step = 0;
  for (int k = 0; k < functions.Count(); ++k) {
    const std::size_t entry = static_cast<std::size_t>(k) + FirstBenchmarkEntry;
    if (entry >= HashCatalogueSize) break;
    if (!functions.IsTicked(k)) continue;
    if (IO.Stop.IsSet()) break;
    ++step;
    RunDistribution(HashCatalogue[entry].Function, HashCatalogue[entry].Name, secondary.Function,
                    Keys, Settings, IO, step, std::max(step, ticked));
  }
  IO.Output.AppendLine(DoneLine);
}
