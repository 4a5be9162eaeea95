#include "perf/CallTiming.h"

#include "perf/Format.h"

#include <algorithm>
#include <ctime>

namespace {

// The calling thread's processor time in nanoseconds: time the thread waits
// for a processor, which on a busy machine is most of the wall-clock time,
// does not count. The steady clock where there is no such clock.
std::int64_t ThreadNanoseconds() noexcept {
#if defined(CLOCK_THREAD_CPUTIME_ID) && !defined(__EMSCRIPTEN__)
  timespec ts{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0)
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
#endif
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int64_t Since(std::int64_t Start) noexcept { return ThreadNanoseconds() - Start; }

std::int64_t SteadyNanoseconds() noexcept {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A batch ran without a break when the processor clock, read around the
// steady clock's reads, saw at least this share of the steady time: a
// preemption, or a jump of the processor clock backwards, leaves less.
constexpr double UnbrokenShare = 0.995;

// Where the last result goes, so that the chain of calls has a use.
volatile std::uint32_t ChainSink;

// The serialised calls. Each key is the last one with its first byte's Mask
// bit taken from the last result: the next call cannot start before the one
// before has ended.
class CallChain {
 public:
  CallChain(HashFunction function, std::string key, std::uint32_t tableSize)
      : Function(function), Key(std::move(key)), TableSize(tableSize) {
    First = static_cast<unsigned char>(this->Key[0]);
    Mask = First == 1 ? 2 : 1;  // never turn the first byte into the NUL
  }
  ~CallChain() { ChainSink = Last; }

  // Noinline: the function pointer stays opaque to the loop's caller.
  __attribute__((noinline)) void Run(std::uint64_t Calls) {
    char *const text = Key.data();
    for (std::uint64_t i = 0; i < Calls; ++i) {
      text[0] = static_cast<char>(First ^ (Last & Mask));
      Last = Function(text, TableSize);
    }
  }

 private:
  HashFunction Function;
  std::string Key;
  std::uint32_t TableSize;
  unsigned First = 0;
  unsigned Mask = 1;
  std::uint32_t Last = 0;
};

}  // namespace

CallFigures RecordedFigures(const CallTiming &Timing) noexcept {
  return {Timing.KeyLength, Timing.MedianNs, Timing.MinNs, Timing.MaxNs, Timing.Repetitions};
}

void Summarise(CallTiming &Timing) {
  std::vector<double> ns;
  for (const TimedRepetition &r : Timing.Timed) ns.push_back(r.NsPerCall());
  if (ns.empty()) {
    Timing.MedianNs = Timing.MinNs = Timing.MaxNs = 0.0;
    return;
  }
  std::sort(ns.begin(), ns.end());
  const std::size_t n = ns.size();
  Timing.MedianNs = n % 2 == 1 ? ns[n / 2] : (ns[n / 2 - 1] + ns[n / 2]) / 2.0;
  Timing.MinNs = ns.front();
  Timing.MaxNs = ns.back();
}

CallTiming MeasureCalls(HashFunction Function, std::string Key, std::uint32_t TableSize,
                        const StopFlag &Stop, const CallTimingSettings &Settings) {
  CallTiming timing;
  timing.KeyLength = static_cast<int>(Key.size());
  timing.Repetitions.Total = static_cast<std::uint64_t>(std::max(Settings.Repetitions, 0));
  CallChain chain(Function, std::move(Key), TableSize);

  // Warm-up: caches, branch predictors and the clock speed settle, and the
  // batch grows until it takes a hundredth of a repetition: short enough that
  // most batches run between two preemptions of a shared core, long enough
  // that the clock reads (a system call each on a virtual machine) cost the
  // run next to nothing; they are outside the batch's steady-clock time.
  const std::int64_t batchNs = std::max<std::int64_t>(Settings.MinRepetition.count() / 100, 1);
  std::uint64_t batch = 1;
  const std::int64_t warm = ThreadNanoseconds();
  for (;;) {
    const std::int64_t t0 = ThreadNanoseconds();
    chain.Run(batch);
    const std::int64_t took = Since(t0);
    if (Stop.IsSet()) {
      timing.Repetitions.Stopped = timing.Repetitions.Total > 0;
      return timing;
    }
    if (took < batchNs) {
      batch *= 2;
    } else if (Since(warm) >= Settings.WarmUp.count()) {
      break;
    }
  }

  for (int r = 0; r < Settings.Repetitions; ++r) {
    TimedRepetition rep;
    const std::int64_t t0 = ThreadNanoseconds();
    std::int64_t before = t0;
    do {
      const std::int64_t steady = SteadyNanoseconds();
      chain.Run(batch);
      const std::int64_t took = SteadyNanoseconds() - steady;
      const std::int64_t after = ThreadNanoseconds();
      if (static_cast<double>(after - before) >= UnbrokenShare * static_cast<double>(took)) {
        const double ns = static_cast<double>(took) / static_cast<double>(batch);
        if (rep.FastestBatchNs == 0.0 || ns < rep.FastestBatchNs) rep.FastestBatchNs = ns;
      }
      before = after;
      rep.Calls += batch;
      rep.Nanoseconds = after - t0;
    } while (rep.Nanoseconds < Settings.MinRepetition.count() && !Stop.IsSet());
    if (rep.Nanoseconds < Settings.MinRepetition.count()) break;  // stopped short
    timing.Timed.push_back(rep);
    if (Stop.IsSet() && r + 1 < Settings.Repetitions) break;
  }
  timing.Repetitions.Done = timing.Timed.size();
  timing.Repetitions.Stopped = timing.Repetitions.Done < timing.Repetitions.Total;
  Summarise(timing);
  return timing;
}

std::string DetailLine(const CallTiming &Timing) {
  return Format(
             "                    ns/call %.1f, bytes/ns %.3f (median of %zu; min %.1f, max %.1f)",
             Timing.MedianNs, Timing.BytesPerNs(), Timing.Timed.size(), Timing.MinNs,
             Timing.MaxNs) +
         StoppedNote(Timing.Repetitions, "repetitions");
}
