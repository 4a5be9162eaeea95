#include "perf/DistributionRun.h"

#include "core/Conversions.h"
#include "perf/DistinctKeys.h"
#include "perf/Format.h"
#include "core/Primes.h"
#include "core/TableSize.h"
#include "core/UniformHashing.h"
#include "perf/RunPool.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>

DistributionLimits ParseDistributionLimits(std::string_view MaxKeysText,
                                           std::string_view LoadFactorText) {
  const std::int32_t maxKeys = StrToInt(MaxKeysText);
  const double factor = StrToFloat(LoadFactorText);
  if (maxKeys < 1)
    throw RunSettingsError(
        Format("Invalid maximum of keys %d: it must be at least 1.", static_cast<int>(maxKeys)));
  if (!(factor > 0.0))
    throw RunSettingsError(Format("Invalid load factor %g: it must be above 0.", factor));
  return {static_cast<std::uint32_t>(maxKeys), factor};
}

DistributionSettings ParseDistributionSettings(std::string_view MaxKeysText,
                                               std::string_view LoadFactorText,
                                               std::size_t LoadedKeyCount) {
  const DistributionLimits limits = ParseDistributionLimits(MaxKeysText, LoadFactorText);
  return DistributionSizedFor(
      static_cast<std::uint32_t>(std::min<std::size_t>(limits.MaxKeys, LoadedKeyCount)),
      limits.MaxLoadFactor);
}

DistributionSettings DistributionSizedFor(std::uint32_t KeyCount, double MaxLoadFactor) {
  DistributionSettings s;
  s.KeyCount = KeyCount;
  s.MaxLoadFactor = MaxLoadFactor;
  // Raised to the smallest size a table accepts: a file of one or two keys still gets a run.
  const std::optional<std::uint32_t> size =
      TableSizeFor(std::trunc(static_cast<double>(s.KeyCount) / MaxLoadFactor));
  if (!size)
    throw RunSettingsError(
        Format("Load factor %g is too small for %u keys: the table would need more than %d slots.",
               MaxLoadFactor, s.KeyCount, INT_MAX));
  s.TableSize = GetClosestPrime(*size);
  const double bytes = static_cast<double>(s.TableSize) * sizeof(OAHTSlot<char *>);
  if (bytes > static_cast<double>(GetSlotMemoryLimit()))
    throw RunSettingsError(Format(
        "Load factor %g is too small for %u keys: a table of %u slots does not fit in memory.",
        MaxLoadFactor, s.KeyCount, s.TableSize));
  s.LoadFactor = static_cast<double>(s.KeyCount) / static_cast<double>(s.TableSize);
  return s;
}

std::string ProbingName(const DistributionSettings &Settings, std::string_view SecondaryName) {
  std::string name(Settings.Quadratic ? std::string_view("Quadratic probing") : SecondaryName);
  if (Settings.RobinHood) name += ", Robin Hood insertion";
  return name;
}

std::string DistributionHeaderLine(const DistributionSettings &Settings,
                                   std::string_view SecondaryName,
                                   std::optional<std::uint64_t> DuplicatesSkipped) {
  std::string line = Format("Count: %u, Tablesize: %u, LF: %1.3f, Resolution: %.*s",
                            Settings.KeyCount, Settings.TableSize, Settings.LoadFactor,
                            static_cast<int>(SecondaryName.size()), SecondaryName.data());
  if (DuplicatesSkipped) line += ", duplicates skipped: " + std::to_string(*DuplicatesSkipped);
  return line;
}

namespace {

// Robin Hood moves keys after their insertion, which is what it is for: its
// figures are each key's probe count where it ended (what finding it costs),
// not the work of the insertions.
void FiguresOfSlots(const DistributionTable &Table, const DistributionIO &IO,
                    DistributionResult &Result) {
  Result.ProbeCounts.clear();
  std::uint64_t sum = 0;
  const OAHTSlot<char *> *slots = Table.GetTable();
  for (std::uint32_t i = 0; i < Table.GetStats().TableSize; ++i) {
    if (slots[i].State != OAHTSlotState::Occupied) continue;
    const auto probes = static_cast<std::size_t>(slots[i].Probes);
    sum += probes;
    if (probes > Result.ProbeCounts.size()) Result.ProbeCounts.resize(probes);
    ++Result.ProbeCounts[probes - 1];
  }
  Result.Distribution.clear();
  if (IO.Controls.ShowDistributions.load(std::memory_order_relaxed))
    for (std::size_t p = 0; p < Result.ProbeCounts.size(); ++p)
      if (Result.ProbeCounts[p] > 0)
        Result.Distribution[static_cast<int>(p + 1)] = static_cast<int>(Result.ProbeCounts[p]);
  const std::uint32_t count = Table.GetStats().Count;
  Result.Average = count != 0 ? static_cast<double>(sum) / static_cast<double>(count) : 0.0;
}

// The insertion loop, once per kind of key list, so that the store's keys
// are walked exactly as before the chosen ones existed. KeyAt(k) is key k's
// C string.
template <typename KeyAt>
DistributionResult InsertEach(DistributionTable &Table, std::size_t Count, KeyAt &&At,
                              DistributionIO &IO) {
  DistributionResult result;
  // The average counts this walk's probes only; a table may come with some.
  const std::uint64_t probesBefore = Table.GetStats().Probes;
  // Each key of a table larger than the caches is prepared Ahead keys before
  // its insert, so that its home slot (and under double hashing its second
  // slot) is on its way from memory meanwhile; such a table otherwise waits
  // for memory at nearly every key. A table that
  // fits the caches gains nothing, and its keys are prepared as they go in.
  constexpr std::size_t Ahead = 16;
  static_assert(Ahead <= DistributionTable::MaxInsertAhead);
  const std::size_t lead =
      DistributionTable::SlotBytes(Table.GetStats().TableSize) > DistributionLookaheadBytes ? Ahead
                                                                                            : 0;
  // Keys by their probe counts, small counts in an array: the vector's size
  // is only known at the end.
  constexpr std::uint64_t Few = 64;
  std::array<std::uint64_t, Few> few{};
  // "Show distributions" counts by probes since the last key it counted:
  // small counts in an array, the map filled from it at the end.
  constexpr std::uint64_t Small = 64;
  std::array<int, Small> shown{};
  std::uint64_t unshown = 0;  // probes since the last key counted
  // Read once: the walk's callbacks are inlined, and what they reach through
  // IO would otherwise be loaded again after every key.
  const std::atomic<bool> &show = IO.Controls.ShowDistributions;
  RunProgress &progress = IO.Progress;
  const StopFlag stop = IO.Stop;
  std::uint64_t noSlot = 0;
  const std::size_t done = Table.InsertMany(
      Count, lead, At,
      // The table never writes through its data pointers.
      [](const char *Key) { return const_cast<char *>(Key); },
      [&noSlot](const OAHashTableException &e) {
        // Quadratic probing reaches half the slots; the table is as it was.
        if (e.code() != OAHTErrorCode::NoFreeSlot) throw;
        ++noSlot;
      },
      [&](std::size_t K, std::uint64_t KeyProbes) {
        // Every insertion probes at least once; a key left out adds none.
        if (KeyProbes < Few) {
          ++few[KeyProbes];
        } else {
          if (KeyProbes > result.ProbeCounts.size()) result.ProbeCounts.resize(KeyProbes);
          ++result.ProbeCounts[KeyProbes - 1];
        }
        unshown += KeyProbes;
        if (show.load(std::memory_order_relaxed)) {
          if (unshown < Small)
            ++shown[unshown];
          else
            ++result.Distribution[static_cast<int>(unshown)];
          unshown = 0;
        }
        progress.SetDone(K + 1);
        return !stop.IsSet();
      });
  result.NoSlot = noSlot;
  // Element p - 1 counts the keys of p probes, up to the most any key took.
  std::size_t most = result.ProbeCounts.size();
  for (std::size_t p = 1; p < Few; ++p)
    if (few[p] != 0) most = std::max<std::size_t>(most, p);
  result.ProbeCounts.resize(most);
  for (std::size_t p = 1; p < Few && p <= most; ++p) result.ProbeCounts[p - 1] += few[p];
  for (std::size_t p = 0; p < Small; ++p)
    if (shown[p] != 0) result.Distribution[static_cast<int>(p)] += shown[p];
  result.Keys = {done, Count, done < Count};
  result.Counters = Table.GetStats();
  const std::uint64_t probes = result.Counters.Probes - probesBefore;
  if (result.Counters.Count != 0)
    result.Average = static_cast<double>(probes) / static_cast<double>(result.Counters.Count);
  if (Table.GetSettings().RobinHood) FiguresOfSlots(Table, IO, result);
  return result;
}

}  // namespace

DistributionResult InsertKeys(DistributionTable &Table, DistributionKeys Keys,
                              std::uint32_t KeyCount, DistributionIO &IO, const char *Name,
                              int Step, int Steps) {
  IO.Progress.BeginStep(KeyCount, Step, Steps, Name);
  const std::size_t count = std::min<std::size_t>(Keys.size(), KeyCount);
  if (const KeyStore *store = Keys.AllOf()) {
    if (const std::optional<KeyStore::PlainKeys> plain = store->Plain())
      return InsertEach(
          Table, count, [keys = *plain](std::size_t k) { return keys.CStr(k); }, IO);
    return InsertEach(
        Table, count, [store](std::size_t k) { return store->CStr(k); }, IO);
  }
  const std::span<const char *const> chosen = Keys.ChosenKeys();
  return InsertEach(
      Table, count, [chosen](std::size_t k) { return chosen[k]; }, IO);
}

std::unique_ptr<DistributionTable> NewDistributionTable(HashFunction Function,
                                                        HashFunction Secondary,
                                                        const DistributionSettings &Settings) {
  OAHTSettings<char *> settings(static_cast<std::int32_t>(Settings.TableSize), Function,
                                Settings.Quadratic ? nullptr : Secondary, 1.0, 2.0,
                                DeletionPolicy::Pack, nullptr);
  settings.QuadraticProbing = Settings.Quadratic;
  settings.RobinHood = Settings.RobinHood;
  return std::make_unique<DistributionTable>(settings);
}

std::size_t DistributionTableBytes(const DistributionSettings &Settings) noexcept {
  // The growth rule of the test's tables: a load above 1 doubles the size.
  std::uint32_t size = Settings.TableSize;
  std::size_t most = DistributionTable::SlotBytes(size);
  while (Settings.KeyCount > size) {
    const double wanted = std::ceil(static_cast<double>(size) * 2.0);
    if (!(wanted <= 4294967294.0)) break;
    const std::uint32_t next = GetClosestPrime(static_cast<std::uint32_t>(wanted));
    most = std::max(most, DistributionTable::SlotBytes(size) + DistributionTable::SlotBytes(next));
    size = next;
  }
  return most;
}

double ChainingCost(const DistributionTable &Table) {
  const OAHTCounters c = Table.GetStats();
  if (c.Count == 0) return 0.0;
  std::vector<std::uint32_t> lengths(c.TableSize, 0);
  const OAHTSlot<char *> *slots = Table.GetTable();
  for (std::uint32_t i = 0; i < c.TableSize; ++i) {
    if (slots[i].State != OAHTSlotState::Occupied) continue;
    const std::uint32_t home = c.PrimaryHashFunc(slots[i].Key, c.TableSize);
    ++lengths[home < c.TableSize ? home : home % c.TableSize];
  }
  std::uint64_t pairs = 0;
  for (const std::uint32_t n : lengths)
    pairs += static_cast<std::uint64_t>(n) * (n > 0 ? n - 1 : 0) / 2;
  return 1.0 + static_cast<double>(pairs) / static_cast<double>(c.Count);
}

std::string ChainingComparison(double Cost) { return Format("; chaining %.3f", Cost); }

std::string NoSlotLine(std::uint64_t Keys) {
  return Format("%llu %s no free slot on their probe sequence and %s left out.",
                static_cast<unsigned long long>(Keys), Keys == 1 ? "key found" : "keys found",
                Keys == 1 ? "was" : "were");
}

FunctionRecord DistributionRecord(std::string_view Name, std::uint32_t TableSize,
                                  const DistributionResult &Result) {
  FunctionRecord f;
  f.Name = Name;
  f.TableSize = TableSize;
  f.Average = Result.Average;
  f.ProbeCounts = Result.ProbeCounts;
  f.Extent = Result.Keys;
  return f;
}

DistributionResult RunDistribution(HashFunction Function, const char *Name, HashFunction Secondary,
                                   DistributionKeys Keys, const DistributionSettings &Settings,
                                   DistributionIO &IO, int Step, int Steps) {
  if (IO.Results) IO.Results->HandOver({nullptr, Function, Secondary});

  // The step begins before its table is made: a large one takes a while, and
  // a failure to make it is reported under the step's name.
  IO.Progress.BeginStep(Settings.KeyCount, Step, Steps, Name);
  const auto started = std::chrono::steady_clock::now();
  auto table = NewDistributionTable(Function, Secondary, Settings);
  DistributionResult result = InsertKeys(*table, Keys, Settings.KeyCount, IO, Name, Step, Steps);

  FunctionRecord record = DistributionRecord(Name, Settings.TableSize, result);
  record.RunSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::string line = ReportLine(Name, result.Average, result.Distribution, result.Counters.Count,
                                IO.Controls.Options());
  if (IO.Controls.CompareUniform.load(std::memory_order_relaxed))
    line += UniformComparison(result.Average,
                              UniformHitProbes(record.LoadFactor(), Secondary == nullptr));
  if (IO.Controls.CompareChaining.load(std::memory_order_relaxed)) {
    record.Chaining = ChainingCost(*table);
    line += ChainingComparison(*record.Chaining);
  }
  line += StoppedNote(result.Keys, "keys");
  if (IO.Results) IO.Results->AddFunction(std::move(record));
  IO.Output.AppendLine(line);
  if (result.NoSlot > 0) IO.Output.AppendLine(NoSlotLine(result.NoSlot));
  if (result.Counters.Expansions > 0)
    IO.Output.AppendLine(ExpansionsLine(result.Counters.Expansions));

  if (IO.Controls.DumpTable.load(std::memory_order_relaxed) && IO.Results)
    IO.Results->HandOver({std::move(table), Function, Secondary});
  return result;
}

void RunDistributionTest(const KeyStore &Keys, const DistributionSettings &Settings,
                         std::size_t SecondaryEntry, DistributionIO &IO) {
  const FunctionChoice &functions = IO.Functions;
  const int ticked = functions.TickedCount();
  if (ticked == 0) {
    IO.Output.AppendLine(NoFunctionsLine);
    return;
  }

  DistributionSettings settings = Settings;
  DistributionKeys keys(Keys);
  DistinctKeys distinct;
  std::optional<std::uint64_t> skipped;
  if (Settings.SkipDuplicates) {
    distinct = FindDistinctKeys(Keys, Settings.KeyCount, IO.Stop, IO.Progress);
    if (distinct.Scanned.Stopped) {
      IO.Output.AppendLine(DoneLine);
      return;
    }
    settings = DistributionSizedFor(static_cast<std::uint32_t>(distinct.Keys.size()),
                                    Settings.MaxLoadFactor);
    settings.SkipDuplicates = true;
    settings.Quadratic = Settings.Quadratic;
    settings.RobinHood = Settings.RobinHood;
    keys = DistributionKeys(std::span<const char *const>(distinct.Keys));
    skipped = distinct.Duplicates;
  }

  // Quadratic probing takes no secondary function, whatever the list says.
  const HashCatalogueEntry &secondary = HashCatalogue.at(Settings.Quadratic ? 0 : SecondaryEntry);
  IO.Output.AppendLine("");
  IO.Output.AppendLine(DistributionHeaderLine(settings, ProbingName(settings, secondary.Name),
                                              skipped));
  IO.Output.AppendLine(DistributionSeparatorLine);
  if (IO.Results) {
    RunRecord run;
    run.Kind = RunKind::Distribution;
    run.KeyCount = settings.KeyCount;
    run.TableSize = settings.TableSize;
    run.LoadFactor = settings.LoadFactor;
    run.Secondary = secondary.Name;
    run.Linear = secondary.Function == nullptr;
    run.Quadratic = settings.Quadratic;
    run.RobinHood = settings.RobinHood;
    run.DuplicatesSkipped = skipped;
    IO.Results->BeginRun(std::move(run));
  }

  // Each ticked function's table, as the run reaches its tick.
  const NextPiece next =
      TickedPieces(functions, ticked, DistributionTableBytes(settings),
                   [&](const HashCatalogueEntry &Function, int Step, int Steps, RunIO &Piece) {
                     DistributionIO io{Piece, functions, IO.Controls};
                     return !RunDistribution(Function.Function, Function.Name, secondary.Function,
                                             keys, settings, io, Step, Steps)
                                 .Keys.Stopped;
                   });
  RunPooled(IO, IO.Jobs, next);
  IO.Output.AppendLine(DoneLine);
}
