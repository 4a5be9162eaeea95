#pragma once
// The key-length sweep: for every ticked function, bytes per nanosecond at
// key lengths 4, 8, 16, ..., 32768, each measured as the speed test's detail
// line is (CallTiming.h), on the speed test's key of that length with the
// length as the table size.

#include "perf/CallTiming.h"
#include "perf/PerfIO.h"
#include "perf/RunResults.h"

#include <array>
#include <string>
#include <string_view>

inline constexpr std::array<int, 14> SweepKeyLengths = {4,   8,    16,   32,   64,   128,   256,
                                                        512, 1024, 2048, 4096, 8192, 16384, 32768};

// "<name right-aligned in 18>... keylen <5>: ns/call <9.1>, bytes/ns <7.3>",
// with " (stopped after K of 7 repetitions)" for a point cut short.
[[nodiscard]] std::string SweepLine(std::string_view Name, int KeyLength, const CallTiming &Timing);

// Progress: one step per function, of one unit per key length. Results: the
// run and each point as data, if given: one record per function and length,
// its Extent counting the repetitions.
struct SweepIO : RunIO {
  const FunctionChoice &Functions;
};

// "No hash functions selected." when nothing is ticked; else one line per
// function and length, then "Done." (also after a stop). Ticks are read as
// the sweep reaches each function.
void RunKeyLengthSweep(SweepIO &IO, const CallTimingSettings &Settings = {});
