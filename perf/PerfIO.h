#pragma once
// What the speed test, the keys reader and the distribution test need from the
// window, as small interfaces: the window binds them to its controls, the tests
// to fakes. The work runs on a thread of its own (BackgroundRun.h), so what the
// window may change during a run is read through atomics.

#include "core/HashFunctions.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Lines both tests write.
inline constexpr std::string_view NoFunctionsLine = "No hash functions selected.";
inline constexpr std::string_view DoneLine = "Done.";

// How much of one function's measurement was made: Done of Total units
// (calls timed, keys inserted). Stopped: a stop cut it short, so its figures
// cover the Done units only and a chart or export must show it as partial.
struct RunExtent {
  std::uint64_t Done = 0;
  std::uint64_t Total = 0;
  bool Stopped = false;
};

// What ends the line of a measurement a stop cut short: " (stopped after
// <Done> of <Total> <Units>)"; nothing for a whole one.
[[nodiscard]] inline std::string StoppedNote(const RunExtent &Extent, std::string_view Units) {
  if (!Extent.Stopped) return {};
  std::string note = " (stopped after " + std::to_string(Extent.Done) + " of " +
                     std::to_string(Extent.Total) + " ";
  note += Units;
  note += ')';
  return note;
}

// Receives the output lines, one call per whole line.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void AppendLine(std::string_view Line) = 0;
};

// A wall-clock counter (not processor time), read in milliseconds or, where
// the clock has them, nanoseconds: a speed test of short keys takes well
// under a millisecond.
class Clock {
 public:
  virtual ~Clock() = default;
  [[nodiscard]] virtual std::int64_t Milliseconds() = 0;
  [[nodiscard]] virtual std::int64_t Nanoseconds() { return Milliseconds() * 1'000'000; }
};

// The system's monotonic clock since the clock was made.
class SteadyClock final : public Clock {
 public:
  [[nodiscard]] std::int64_t Milliseconds() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 Start)
        .count();
  }
  [[nodiscard]] std::int64_t Nanoseconds() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                Start)
        .count();
  }

 private:
  std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
};

// A snapshot of how far a long piece of work has come, for a progress indicator.
struct WorkProgress {
  std::uint64_t Done = 0;
  std::uint64_t Total = 0;  // 0: unknown
  int Step = 0;             // step Step of Steps (1-based); 0 when the work has one step
  int Steps = 0;
  const char *Label = nullptr;  // what the current step is about, or null
};

// The progress of a running piece of work: written by the work as it goes,
// read by the window on a timer. Relaxed, so a per-key update is a plain
// store; a reading may mix two moments, which shows in one redraw at most.
class RunProgress {
 public:
  // Starts a step of Total units. Label must outlive the run (a catalogue name).
  void BeginStep(std::uint64_t Total, int Step = 0, int Steps = 0,
                 const char *Label = nullptr) noexcept {
    DoneUnits.store(0, std::memory_order_relaxed);
    TotalUnits.store(Total, std::memory_order_relaxed);
    StepNumber.store(Step, std::memory_order_relaxed);
    StepCount.store(Steps, std::memory_order_relaxed);
    StepLabel.store(Label, std::memory_order_relaxed);
  }
  void SetDone(std::uint64_t Done) noexcept { DoneUnits.store(Done, std::memory_order_relaxed); }
  [[nodiscard]] WorkProgress Read() const noexcept {
    return {DoneUnits.load(std::memory_order_relaxed), TotalUnits.load(std::memory_order_relaxed),
            StepNumber.load(std::memory_order_relaxed), StepCount.load(std::memory_order_relaxed),
            StepLabel.load(std::memory_order_relaxed)};
  }

 private:
  std::atomic<std::uint64_t> DoneUnits{0};
  std::atomic<std::uint64_t> TotalUnits{0};
  std::atomic<int> StepNumber{0};
  std::atomic<int> StepCount{0};
  std::atomic<const char *> StepLabel{nullptr};
};

// A stop request, set by the window while the work runs. Read after every call
// of the timed loop, so it is relaxed: a plain load that the compiler must
// still repeat. Nothing is handed over through it.
class StopFlag {
 public:
  explicit StopFlag(const std::atomic<bool> &Request) noexcept : Flag(&Request) {}
  [[nodiscard]] bool IsSet() const noexcept { return Flag->load(std::memory_order_relaxed); }

 private:
  const std::atomic<bool> *Flag;
};

// The check list of hash functions: item k stands for catalogue entry k + 3.
// Read as a run reaches each item, so ticks changed mid-run count.
class FunctionChoice {
 public:
  virtual ~FunctionChoice() = default;
  [[nodiscard]] virtual int Count() const = 0;
  [[nodiscard]] virtual bool IsTicked(int Item) const = 0;

  [[nodiscard]] int TickedCount() const {
    int ticked = 0;
    for (int k = 0; k < Count(); ++k)
      if (IsTicked(k)) ++ticked;
    return ticked;
  }

  // The catalogue entry of the first ticked item from Item on, with Item moved
  // past it; null once the list or the catalogue ends. Each tick is read as
  // the walk reaches it.
  [[nodiscard]] const HashCatalogueEntry *NextTicked(int &Item) const {
    for (; Item < Count(); ++Item) {
      const std::size_t entry = static_cast<std::size_t>(Item) + FirstBenchmarkEntry;
      if (entry >= HashCatalogueSize) break;
      if (IsTicked(Item)) {
        ++Item;
        return &HashCatalogue[entry];
      }
    }
    return nullptr;
  }
};

// The check list's ticks as the run sees them: the window stores each change
// as the user makes it, the run reads an item as it reaches it.
class FunctionTicks final : public FunctionChoice {
 public:
  explicit FunctionTicks(int Count) : Ticks(static_cast<std::size_t>(Count)) {}
  [[nodiscard]] int Count() const override { return static_cast<int>(Ticks.size()); }
  [[nodiscard]] bool IsTicked(int Item) const override {
    return Item >= 0 && Item < Count() &&
           Ticks[static_cast<std::size_t>(Item)].load(std::memory_order_relaxed);
  }
  void SetTicked(int Item, bool On) noexcept {
    if (Item >= 0 && Item < Count())
      Ticks[static_cast<std::size_t>(Item)].store(On, std::memory_order_relaxed);
  }

 private:
  std::vector<std::atomic<bool>> Ticks;  // never resized: atomics cannot move
};

class RecordSink;  // RunResults.h

// What every run is given: where its lines go, the stop it checks, the
// progress it moves on, and where its records (and a distribution run's
// tables) go, if anywhere. The window binds all of them to one ordered
// stream (BackgroundRun.h); the command line and the tests to sinks of their own.
struct RunIO {
  LineSink &Output;
  const StopFlag &Stop;
  RunProgress &Progress;
  RecordSink *Results = nullptr;
};

// Thrown for typed settings that cannot give a run (a key length below 2, a
// load factor of 0 ...). Checked before anything is written or changed.
class RunSettingsError : public std::exception {
 public:
  explicit RunSettingsError(std::string Text) : Message(std::move(Text)) {}
  [[nodiscard]] const char *what() const noexcept override { return Message.c_str(); }

 private:
  std::string Message;
};
