#pragma once
// Time per call of a hash function, measured the way hash quality suites do:
// a warm-up, then repetitions of at least a minimum length of the thread's
// processor time, reported by their median and minimum. On a busy machine
// the wall clock also counts the time the thread waits for a processor; its
// own processor time does not. The calls are serialised: each call's key
// depends on the result of the call before, so the compiler can neither hoist
// nor drop a call and the processor cannot overlap two of them.
//
// A repetition runs in short batches, and its figure is its fastest batch
// that ran without a break, timed on the steady clock; a batch had a break
// when the thread's processor clock saw less of it than the steady clock did.
// What another program on the same core costs a call, in caches and in time
// off the processor, stays out of the figure, and a virtual machine's
// processor clock, which jumps by tens of microseconds now and then, only
// checks the batches. Where every batch had a break, the repetition's
// processor time per call is its figure.

#include "core/HashFunctions.h"
#include "perf/PerfIO.h"
#include "perf/RunResults.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CallTimingSettings {
  int Repetitions = 7;
  std::chrono::nanoseconds MinRepetition = std::chrono::milliseconds(10);
  std::chrono::nanoseconds WarmUp = std::chrono::milliseconds(10);
};

// One timed repetition: Calls calls in Nanoseconds of processor time (at
// least the minimum), and the fastest batch without a break, per call (0:
// there was none).
struct TimedRepetition {
  std::int64_t Nanoseconds = 0;
  std::uint64_t Calls = 0;
  double FastestBatchNs = 0.0;
  [[nodiscard]] double NsPerCall() const noexcept {
    if (FastestBatchNs > 0.0) return FastestBatchNs;
    return static_cast<double>(Nanoseconds) / static_cast<double>(Calls);
  }
};

struct CallTiming {
  std::vector<TimedRepetition> Timed;  // the whole repetitions, in order
  RunExtent Repetitions;               // Stopped: a stop came before the last one ended
  int KeyLength = 0;
  // Of the whole repetitions' ns per call; 0 when there is none.
  double MedianNs = 0.0;  // the middle one, or the mean of the middle two
  double MinNs = 0.0;
  double MaxNs = 0.0;
  [[nodiscard]] double BytesPerNs() const noexcept {
    return MedianNs > 0.0 ? KeyLength / MedianNs : 0.0;
  }
};

// Median, minimum and maximum of the repetitions' ns per call.
void Summarise(CallTiming &Timing);

// Timing's figures as the runs' records keep them.
[[nodiscard]] CallFigures RecordedFigures(const CallTiming &Timing) noexcept;

// Times Function on Key with TableSize. Key must not be empty; its first
// byte is changed by one bit according to the last result (it stays within
// 32..255 for the speed test's keys, and never becomes the NUL). Stop is read
// between batches of calls of about a hundredth of a repetition, and after
// every call where one call takes that long; a repetition cut short is not
// counted.
[[nodiscard]] CallTiming MeasureCalls(HashFunction Function, std::string Key,
                                      std::uint32_t TableSize, const StopFlag &Stop,
                                      const CallTimingSettings &Settings = {});

// "                    ns/call 1234.5, bytes/ns 0.207 (median of 7; min 1201.0, max 1290.3)",
// ending with " (stopped after K of N repetitions)" when a stop cut it short.
[[nodiscard]] std::string DetailLine(const CallTiming &Timing);
