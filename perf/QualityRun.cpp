#include "perf/QualityRun.h"

#include "core/Conversions.h"
#include "perf/DistributionRun.h"
#include "perf/Format.h"

#include <algorithm>
#include <array>
#include <cmath>

std::uint32_t ParseAvalancheSamples(std::string_view Text) {
  const std::int32_t samples = StrToInt(Text);
  if (samples < 1 || static_cast<std::uint32_t>(samples) > MaxAvalancheSamples)
    throw RunSettingsError(
        Format("Invalid number of avalanche samples %s: it must be from 1 to %u.",
               TypedIntText(Text, samples).c_str(), MaxAvalancheSamples));
  return static_cast<std::uint32_t>(samples);
}

std::uint32_t QualityKeyBound(KeySet Set, std::uint32_t MaxKeys,
                              std::size_t LoadedKeyCount) noexcept {
  switch (Set) {
    case KeySet::File:
      return static_cast<std::uint32_t>(std::min<std::size_t>(MaxKeys, LoadedKeyCount));
    case KeySet::TwoBytes:
      return TwoBytesKeyCount;
    case KeySet::Sparse:
      return SparseKeyCount;
    default:
      return MaxKeys;
  }
}

void CheckQualitySettings(const QualitySettings &Settings, std::size_t LoadedKeyCount) {
  static_cast<void>(DistributionSizedFor(
      QualityKeyBound(Settings.Set, Settings.MaxKeys, LoadedKeyCount), Settings.MaxLoadFactor));
}

double ExpectedCollisions(std::uint64_t Keys, double Slots) noexcept {
  const auto n = static_cast<double>(Keys);
  // m (1 - (1 - 1/m)^n) is nearly n: the difference is taken from expm1 and
  // log1p, which keep their digits where 1 - 1/m would lose them.
  return n + Slots * std::expm1(n * std::log1p(-1.0 / Slots));
}

double ChiSquarePValue(double PerDf, double Df) noexcept {
  const double v = 2.0 / (9.0 * Df);
  const double z = (std::cbrt(PerDf) - (1.0 - v)) / std::sqrt(v);
  return 0.5 * std::erfc(z / std::sqrt(2.0));
}

std::uint64_t CountDistinct(std::span<std::uint32_t> Values, std::vector<std::uint32_t> &Scratch) {
  // Sorted by three passes of 11, 11 and 10 bits, least significant first,
  // the three histograms counted in one pass: a few sweeps over the values
  // where a comparison sort takes twenty.
  constexpr std::size_t Digits = 3;
  constexpr unsigned Bits = 11;
  constexpr std::size_t Buckets = std::size_t{1} << Bits;
  const std::size_t n = Values.size();
  if (n == 0) return 0;
  Scratch.resize(n);
  std::array<std::array<std::uint32_t, Buckets>, Digits> starts{};
  for (const std::uint32_t v : Values)
    for (std::size_t d = 0; d < Digits; ++d) ++starts[d][(v >> (d * Bits)) & (Buckets - 1)];
  for (auto &histogram : starts) {
    std::uint32_t sum = 0;
    for (std::uint32_t &c : histogram) sum += std::exchange(c, sum);
  }
  std::uint32_t *from = Values.data();
  std::uint32_t *to = Scratch.data();
  for (std::size_t d = 0; d < Digits; ++d) {
    auto &at = starts[d];
    for (std::size_t k = 0; k < n; ++k) {
      const std::uint32_t v = from[k];
      to[at[(v >> (d * Bits)) & (Buckets - 1)]++] = v;
    }
    std::swap(from, to);
  }
  std::uint64_t distinct = 1;
  for (std::size_t k = 1; k < n; ++k) distinct += from[k] != from[k - 1] ? 1 : 0;
  return distinct;
}

namespace {

// Byte k of Spread[b] is bit k of b: four lookups add a 32-bit difference to
// 32 byte-wide counters, which Flush empties before they can overflow.
constexpr std::array<std::uint64_t, 256> Spread = [] {
  std::array<std::uint64_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned k = 0; k < 8; ++k)
      if ((b >> k) & 1u) table[b] |= std::uint64_t{1} << (8 * k);
  return table;
}();
constexpr std::uint32_t ByteCounterLimit = 255;

using Lanes = std::array<std::array<std::uint64_t, 4>, AvalancheInputBits>;

void Flush(Lanes &Counters, std::vector<std::uint32_t> &Changes) {
  for (int i = 0; i < AvalancheInputBits; ++i) {
    for (int q = 0; q < 4; ++q) {
      std::uint64_t &lane = Counters[static_cast<std::size_t>(i)][static_cast<std::size_t>(q)];
      for (int k = 0; k < 8; ++k)
        Changes[static_cast<std::size_t>(i * AvalancheOutputBits + q * 8 + k)] +=
            static_cast<std::uint32_t>((lane >> (8 * k)) & 0xFF);
      lane = 0;
    }
  }
}

// The avalanche of Function over Samples base keys from the second seed;
// ends early at a stop. Progress goes on from Before.
void MeasureAvalanche(HashFunction Function, std::uint32_t Samples, const StopFlag &Stop,
                      RunProgress &Progress, std::uint64_t Before, QualityFigures &Out) {
  Out.Samples = {0, Samples, false};
  Out.Changes.assign(AvalancheInputBits * AvalancheOutputBits, 0);
  Lanes counters{};
  SplitMix64 random(AvalancheSeed);
  char key[RandomKeyLength + 1] = {};
  std::uint32_t pending = 0;
  std::uint32_t done = 0;
  while (done < Samples) {
    if (Stop.IsSet()) break;
    // 0x41 to 0x7E: no flip of one bit makes a NUL.
    for (std::size_t b = 0; b < RandomKeyLength; ++b)
      key[b] = static_cast<char>(0x41 + random.Next() % 62);
    const std::uint32_t base = Function(key, FullWidthTableSize);
    for (int i = 0; i < AvalancheInputBits; ++i) {
      const auto byte = static_cast<std::size_t>(i >> 3);
      const auto bit = static_cast<char>(1 << (i & 7));
      key[byte] = static_cast<char>(key[byte] ^ bit);
      const std::uint32_t d = base ^ Function(key, FullWidthTableSize);
      key[byte] = static_cast<char>(key[byte] ^ bit);
      auto &lanes = counters[static_cast<std::size_t>(i)];
      lanes[0] += Spread[d & 0xFF];
      lanes[1] += Spread[(d >> 8) & 0xFF];
      lanes[2] += Spread[(d >> 16) & 0xFF];
      lanes[3] += Spread[d >> 24];
    }
    ++done;
    if (++pending == ByteCounterLimit) {
      Flush(counters, Out.Changes);
      pending = 0;
      Progress.SetDone(Before + done);
    }
  }
  Flush(counters, Out.Changes);
  Progress.SetDone(Before + done);
  Out.Samples.Done = done;
  Out.Samples.Stopped = done < Samples;
  if (done == 0) {
    Out.Changes.clear();
    return;
  }
  double sum = 0.0;
  for (int i = 0; i < AvalancheInputBits; ++i)
    for (int j = 0; j < AvalancheOutputBits; ++j) {
      const double bias = Out.Bias(i, j);
      Out.WorstBias = std::max(Out.WorstBias, bias);
      sum += bias;
    }
  Out.MeanBias = sum / (AvalancheInputBits * AvalancheOutputBits);
}

}  // namespace

FunctionRecord MeasureQuality(HashFunction Function, const char *Name,
                              std::span<const char *const> Keys, std::uint32_t TableSize,
                              std::uint32_t Samples, const StopFlag &Stop, RunProgress &Progress,
                              QualityBuffers &Buffers, int Step, int Steps) {
  FunctionRecord record;
  record.Name = Name;
  record.TableSize = TableSize;
  QualityFigures &q = record.Quality.emplace();
  const std::size_t n = Keys.size();
  Progress.BeginStep(n + Samples, Step, Steps, Name);

  // Both values of a key in one pass: the two calls overlap.
  std::vector<std::uint32_t> &values = Buffers.Values;
  std::vector<std::uint32_t> &counts = Buffers.Counts;
  values.resize(n);
  counts.assign(TableSize, 0);
  constexpr std::size_t Block = 4096;  // keys between two looks at the stop
  std::size_t done = 0;
  while (done < n) {
    const std::size_t end = std::min(n, done + Block);
    for (std::size_t k = done; k < end; ++k) {
      const char *key = Keys[k];
      values[k] = Function(key, FullWidthTableSize);
      ++counts[Function(key, TableSize)];
    }
    done = end;
    Progress.SetDone(done);
    if (Stop.IsSet()) break;
  }
  record.Extent = {done, n, done < n};

  q.Collisions = done - CountDistinct(std::span(values).first(done), Buffers.Scratch);
  q.ExpectedCollisions = ExpectedCollisions(done);
  const double expected = static_cast<double>(done) / TableSize;
  double chi = 0.0;
  for (const std::uint32_t c : counts) {
    const double off = c - expected;
    chi += off * off;
  }
  const double df = TableSize - 1.0;
  q.ChiSquarePerDf = expected > 0.0 ? chi / expected / df : 0.0;
  q.PValue = expected > 0.0 ? ChiSquarePValue(q.ChiSquarePerDf, df) : 1.0;

  if (record.Extent.Stopped) {
    q.Samples = {0, Samples, false};
    return record;
  }
  MeasureAvalanche(Function, Samples, Stop, Progress, n, q);
  return record;
}

std::string QualityHeaderLine(KeySet Set, std::uint32_t Count, std::uint32_t TableSize,
                              std::uint32_t Samples) {
  return Format("Key set: %s, Count: %u, Tablesize: %u, Samples: %u", KeySetName(Set), Count,
                TableSize, Samples);
}

std::string QualityLine(const FunctionRecord &Figures) {
  const QualityFigures q = Figures.Quality.value_or(QualityFigures{});
  const auto collisions = static_cast<unsigned>(q.Collisions);
  if (q.AvalancheMeasured())
    return Format(
               "%18s: collisions %u (expected %.1f); chi-square %.3f (p %.3f); avalanche worst "
               "%.1f%%, mean %.2f%%",
               Figures.Name.c_str(), collisions, q.ExpectedCollisions, q.ChiSquarePerDf, q.PValue,
               100.0 * q.WorstBias, 100.0 * q.MeanBias) +
           (q.Samples.Stopped ? " (stopped during avalanche)" : "");
  std::string line = Format("%18s: collisions %u (expected %.1f); chi-square %.3f (p %.3f)",
                            Figures.Name.c_str(), collisions, q.ExpectedCollisions,
                            q.ChiSquarePerDf, q.PValue);
  if (Figures.Extent.Stopped) return line + StoppedNote(Figures.Extent, "keys");
  return line + " (stopped during avalanche)";
}

void RunQualityTest(const KeyStore &File, const QualitySettings &Settings, QualityIO &IO) {
  const FunctionChoice &functions = IO.Functions;
  const int ticked = functions.TickedCount();
  if (ticked == 0) {
    IO.Output.AppendLine(NoFunctionsLine);
    return;
  }
  const QualityKeys keys = Settings.Set == KeySet::File
                               ? FileKeySet(File, Settings.MaxKeys, IO.Stop, IO.Progress)
                               : MakeKeySet(Settings.Set, Settings.MaxKeys);
  if (keys.Scanned.Stopped) {
    IO.Output.AppendLine(DoneLine);
    return;
  }
  const DistributionSettings table = DistributionSizedFor(keys.Count(), Settings.MaxLoadFactor);
  const std::string header =
      QualityHeaderLine(Settings.Set, keys.Count(), table.TableSize, Settings.Samples);
  IO.Output.AppendLine(header);
  IO.Output.AppendLine(std::string(header.size(), '='));
  if (IO.Results) {
    RunRecord run;
    run.Kind = RunKind::Quality;
    run.KeyCount = keys.Count();
    run.TableSize = table.TableSize;
    run.LoadFactor = table.LoadFactor;
    run.KeySet = KeySetName(Settings.Set);
    run.Samples = Settings.Samples;
    if (Settings.Set == KeySet::File) run.DuplicatesSkipped = keys.Duplicates;
    IO.Results->BeginRun(std::move(run));
  }

  QualityBuffers buffers;
  int step = 0;
  for (int k = 0; k < functions.Count(); ++k) {
    const std::size_t entry = static_cast<std::size_t>(k) + FirstBenchmarkEntry;
    if (entry >= HashCatalogueSize) break;
    if (!functions.IsTicked(k)) continue;
    if (IO.Stop.IsSet()) break;
    ++step;
    const HashCatalogueEntry &function = HashCatalogue[entry];
    FunctionRecord record =
        MeasureQuality(function.Function, function.Name, keys.Keys, table.TableSize,
                       Settings.Samples, IO.Stop, IO.Progress, buffers, step, std::max(step, ticked));
    IO.Output.AppendLine(QualityLine(record));
    if (IO.Results) IO.Results->AddFunction(std::move(record));
  }
  IO.Output.AppendLine(DoneLine);
}
