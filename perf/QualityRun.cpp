#include "perf/QualityRun.h"

#include "core/Conversions.h"
#include "perf/DistributionRun.h"
#include "perf/Format.h"
#include "perf/RunPool.h"

#include <algorithm>
#include <chrono>
#include <array>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

// Sorts Values by three passes of 11, 11 and 10 bits, least significant
// first, the three histograms counted in one pass: a few sweeps over the
// values where a comparison sort takes twenty, and none of the random
// accesses a table of counters the size of a table would take. Returns
// where the sorted values are: Values or Scratch.
std::uint32_t *RadixSorted(std::span<std::uint32_t> Values, std::vector<std::uint32_t> &Scratch) {
  constexpr std::size_t Digits = 3;
  constexpr unsigned Bits = 11;
  constexpr std::size_t Buckets = std::size_t{1} << Bits;
  const std::size_t n = Values.size();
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
  return from;
}

}  // namespace

std::uint64_t CountDistinct(std::span<std::uint32_t> Values, std::vector<std::uint32_t> &Scratch) {
  const std::size_t n = Values.size();
  if (n == 0) return 0;
  const std::uint32_t *sorted = RadixSorted(Values, Scratch);
  std::uint64_t distinct = 1;
  for (std::size_t k = 1; k < n; ++k) distinct += sorted[k] != sorted[k - 1] ? 1 : 0;
  return distinct;
}

double ChiSquare(std::span<std::uint32_t> Homes, std::uint32_t TableSize,
                 std::vector<std::uint32_t> &Scratch) {
  const std::size_t n = Homes.size();
  if (n == 0) return 0.0;
  const double expected = static_cast<double>(n) / TableSize;
  const std::uint32_t *sorted = RadixSorted(Homes, Scratch);
  // The slots no key has add expected^2 each; a run of equal homes is one slot.
  double sum = 0.0;
  std::uint64_t occupied = 0;
  for (std::size_t k = 0; k < n;) {
    std::size_t end = k + 1;
    while (end < n && sorted[end] == sorted[k]) ++end;
    const double off = static_cast<double>(end - k) - expected;
    sum += off * off;
    ++occupied;
    k = end;
  }
  sum += static_cast<double>(TableSize - occupied) * expected * expected;
  return sum / expected;
}

namespace {

// Counts, for each input bit, how often each output bit changed: one byte
// counter per cell, emptied into Changes before it can overflow. With SSE2
// (every x86-64) a difference adds to its 32 counters in a dozen simple
// instructions; elsewhere, Spread's byte k of entry b is bit k of b, and four
// lookups add it.
class ChangeCounters {
 public:
  static constexpr std::uint32_t Limit = 255;  // additions a byte counter holds

  void Add(std::size_t Input, std::uint32_t Difference) noexcept {
#if defined(__SSE2__)
    const __m128i mask = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
    __m128i v = _mm_cvtsi32_si128(static_cast<int>(Difference));
    v = _mm_unpacklo_epi8(v, v);   // each byte twice
    v = _mm_unpacklo_epi16(v, v);  // four times
    const __m128i low = _mm_unpacklo_epi32(v, v);  // bytes 0 and 1, eight times each
    const __m128i high = _mm_unpackhi_epi32(v, v);
    __m128i *cells = Cells[Input];
    // A set bit compares to all ones, -1: subtracting it counts it.
    cells[0] = _mm_sub_epi8(cells[0], _mm_cmpeq_epi8(_mm_and_si128(low, mask), mask));
    cells[1] = _mm_sub_epi8(cells[1], _mm_cmpeq_epi8(_mm_and_si128(high, mask), mask));
#else
    auto &lanes = Cells[Input];
    lanes[0] += Spread[Difference & 0xFF];
    lanes[1] += Spread[(Difference >> 8) & 0xFF];
    lanes[2] += Spread[(Difference >> 16) & 0xFF];
    lanes[3] += Spread[Difference >> 24];
#endif
  }

  void Flush(std::vector<std::uint32_t> &Changes) noexcept {
    for (std::size_t i = 0; i < AvalancheInputBits; ++i) {
      std::array<std::uint8_t, AvalancheOutputBits> bytes;
      static_assert(sizeof(bytes) == sizeof(Cells[i]), "a row is 32 byte counters");
      std::memcpy(bytes.data(), &Cells[i], sizeof bytes);
      for (std::size_t j = 0; j < bytes.size(); ++j)
        Changes[i * AvalancheOutputBits + j] += bytes[j];
      std::memset(&Cells[i], 0, sizeof Cells[i]);
    }
  }

 private:
#if defined(__SSE2__)
  __m128i Cells[AvalancheInputBits][2] = {};  // NOLINT: vectors in an array lose their attributes
#else
  static constexpr std::array<std::uint64_t, 256> Spread = [] {
    std::array<std::uint64_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
      for (unsigned k = 0; k < 8; ++k)
        if ((b >> k) & 1u) table[b] |= std::uint64_t{1} << (8 * k);
    return table;
  }();
  std::array<std::array<std::uint64_t, 4>, AvalancheInputBits> Cells{};  // little-endian bytes
#endif
};

// The avalanche of Function over Samples base keys from the second seed;
// ends early at a stop. Progress goes on from Before.
void MeasureAvalanche(HashFunction Function, std::uint32_t Samples, const StopFlag &Stop,
                      RunProgress &Progress, std::uint64_t Before, QualityFigures &Out) {
  Out.Samples = {0, Samples, false};
  Out.Changes.assign(AvalancheInputBits * AvalancheOutputBits, 0);
  ChangeCounters counters;
  SplitMix64 random(AvalancheSeed);
  char key[RandomKeyLength + 1] = {};
  std::array<std::uint32_t, AvalancheInputBits> changed{};
  std::uint32_t pending = 0;
  std::uint32_t done = 0;
  while (done < Samples) {
    if (Stop.IsSet()) break;
    // 0x41 to 0x7E: no flip of one bit makes a NUL.
    for (std::size_t b = 0; b < RandomKeyLength; ++b)
      key[b] = static_cast<char>(0x41 + random.Next() % 62);
    // The calls first, each difference kept; then the counting, in a loop of
    // its own that no call interrupts.
    const std::uint32_t base = Function(key, FullWidthTableSize);
    for (std::size_t i = 0; i < AvalancheInputBits; ++i) {
      const std::size_t byte = i >> 3;
      const auto bit = static_cast<char>(1 << (i & 7));
      key[byte] = static_cast<char>(key[byte] ^ bit);
      changed[i] = base ^ Function(key, FullWidthTableSize);
      key[byte] = static_cast<char>(key[byte] ^ bit);
    }
    for (std::size_t i = 0; i < AvalancheInputBits; ++i) counters.Add(i, changed[i]);
    ++done;
    if (++pending == ChangeCounters::Limit) {
      counters.Flush(Out.Changes);
      pending = 0;
      Progress.SetDone(Before + done);
    }
  }
  counters.Flush(Out.Changes);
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

  // A stop before the first key leaves the buffers alone: ten million keys'
  // take a while to clear.
  if (Stop.IsSet()) {
    record.Extent = {0, n, n > 0};
    q.Samples = {0, Samples, false};
    return record;
  }
  // Both values of a key in one pass: the two calls overlap.
  std::vector<std::uint32_t> &values = Buffers.Values;
  std::vector<std::uint32_t> &homes = Buffers.Homes;
  values.resize(n);
  homes.resize(n);
  constexpr std::size_t Block = 4096;  // keys between two looks at the stop
  std::size_t done = 0;
  while (done < n) {
    const std::size_t end = std::min(n, done + Block);
    for (std::size_t k = done; k < end; ++k) {
      const char *key = Keys[k];
      values[k] = Function(key, FullWidthTableSize);
      homes[k] = Function(key, TableSize);
    }
    done = end;
    Progress.SetDone(done);
    if (Stop.IsSet()) break;
  }
  record.Extent = {done, n, done < n};

  q.Collisions = done - CountDistinct(std::span(values).first(done), Buffers.Scratch);
  q.ExpectedCollisions = ExpectedCollisions(done);
  const double df = TableSize - 1.0;
  q.ChiSquarePerDf = ChiSquare(std::span(homes).first(done), TableSize, Buffers.Scratch) / df;
  q.PValue = done > 0 ? ChiSquarePValue(q.ChiSquarePerDf, df) : 1.0;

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
                               : MakeKeySet(Settings.Set, Settings.MaxKeys, &IO.Stop);
  if (keys.Scanned.Stopped || IO.Stop.IsSet()) {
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

  // Each ticked function a piece of its own, with buffers of its own: the
  // values, home slots and room to sort them, accounted as a table's slots.
  const std::size_t bytes = 3 * sizeof(std::uint32_t) * keys.Keys.size();
  const std::uint32_t tableSize = table.TableSize;
  const NextPiece next = TickedPieces(
      functions, ticked, bytes,
      [&](const HashCatalogueEntry &Function, int Step, int Steps, RunIO &Piece) {
        QualityBuffers buffers;
        const auto started = std::chrono::steady_clock::now();
        FunctionRecord record =
            MeasureQuality(Function.Function, Function.Name, keys.Keys, tableSize, Settings.Samples,
                           Piece.Stop, Piece.Progress, buffers, Step, Steps);
        record.RunSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const bool whole = !record.Extent.Stopped && !record.Quality->Samples.Stopped;
        Piece.Output.AppendLine(QualityLine(record));
        if (Piece.Results) Piece.Results->AddFunction(std::move(record));
        return whole;
      });
  RunPooled(IO, IO.Jobs, next);
  IO.Output.AppendLine(DoneLine);
}
