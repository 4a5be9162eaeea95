#pragma once
// The speed test: every ticked hash function is called many times on one
// pseudo-random key, and the elapsed wall-clock time of each is reported,
// read to the nanosecond: a line shows it to the millisecond, the records
// keep it whole.

#include "core/HashFunctions.h"
#include "perf/PerfIO.h"
#include "perf/RunResults.h"

#include <cstdint>
#include <string>
#include <string_view>

// Linear congruential generator with a 32-bit state. The test keys depend on
// its exact outputs, so a platform generator cannot stand in for it.
class TestKeyGenerator {
 public:
  explicit TestKeyGenerator(std::uint32_t Value) noexcept { Seed(Value); }

  // Sets the state and throws the first output away.
  void Seed(std::uint32_t Value) noexcept {
    State = Value;
    static_cast<void>(Next());
  }
  // Bits 16 to 30 of the new state: 0 to 32767.
  [[nodiscard]] std::uint32_t Next() noexcept {
    State = State * 22695477u + 1u;  // wraps modulo 2^32
    return (State >> 16) & 0x7FFFu;
  }
  // Low + (next output modulo (High - Low + 1)); needs Low <= High.
  [[nodiscard]] int RandomInRange(int Low, int High) noexcept {
    return Low + static_cast<int>(Next() % static_cast<std::uint32_t>(High - Low + 1));
  }

 private:
  std::uint32_t State = 0;
};

inline constexpr std::uint32_t TestKeySeed = 123;

// The key of every timed function: Length bytes from 32 to 255 (as the
// generator seeded with TestKeySeed gives them), then the string's own zero.
// Keys of the same length are equal in every run; longer keys begin with the
// shorter ones.
[[nodiscard]] std::string MakeTestKey(int Length);

struct SpeedSettings {
  int KeyLength = 256;
  int Iterations = 100000;  // 0: no calls, times of 0.000 s
  // Each timing line is followed by a detail line of the time per call
  // (CallTiming.h), measured after the timed loop and apart from it.
  bool DetailedTiming = false;
};

// The longest key the test builds: the key buffer must be a small part of the
// machine's memory.
[[nodiscard]] int MaxTestKeyLength() noexcept;

// Reads the two typed texts. Throws ConversionError for a text that is not a
// whole number and RunSettingsError for a key length below 2 (the functions
// reduce modulo the length or one less) or above MaxTestKeyLength(), or for
// iterations below 0.
[[nodiscard]] SpeedSettings ParseSpeedSettings(std::string_view KeyLengthText,
                                               std::string_view IterationsText);

[[nodiscard]] std::string SpeedHeaderLine(int KeyLength, int Iterations);
[[nodiscard]] std::string TimingLine(std::string_view Name, double Seconds);
inline constexpr std::string_view SpeedSeparatorLine = "====================================";

// Results: the run and each timing as data, if given.
struct SpeedTestIO : RunIO {
  Clock &Time;
};

// One function's timing: the wall-clock seconds of the calls made.
struct SpeedResult {
  double Seconds = 0.0;
  RunExtent Calls;  // of Iterations; Stopped when a stop cut the calls short
};

// Builds the key, times Iterations calls of Function (with the key length as
// the table size) and appends the timing line, which a stop before the last
// call ends with " (stopped after K of N iterations)". Nothing but the stop
// check comes between two calls, so that a Stop click is honoured after the
// call under way even with keys of gigabytes.
SpeedResult TimeHashFunction(HashFunction Function, std::string_view Name, int KeyLength,
                             int Iterations, SpeedTestIO &IO);

// One run over the ticked functions, ending with "Done." (also after a stop).
// With DetailedTiming, a function's detail line follows its timing line unless
// a stop came before a repetition was whole.
void RunPerformanceTest(const FunctionChoice &Functions, const SpeedSettings &Settings,
                        SpeedTestIO &IO);
