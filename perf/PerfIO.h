#pragma once
// What the speed test, the keys reader and the distribution test need from the
// window, as small interfaces: the window binds them to its widgets, the tests
// to fakes.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

// Lines both tests write.
inline constexpr std::string_view NoFunctionsLine = "No hash functions selected.";
inline constexpr std::string_view DoneLine = "Done.";

// Receives the output lines, one call per whole line.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void AppendLine(std::string_view Line) = 0;
};

// A wall-clock millisecond counter (not processor time).
class Clock {
 public:
  virtual ~Clock() = default;
  [[nodiscard]] virtual std::int64_t Milliseconds() = 0;
};

// Milliseconds of the system's monotonic clock since the clock was made.
class SteadyClock final : public Clock {
 public:
  [[nodiscard]] std::int64_t Milliseconds() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 Start)
        .count();
  }

 private:
  std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
};

// A cheap clock of a few milliseconds' resolution, for throttling: reading the
// precise clock can cost tens of nanoseconds, paid once per key.
class CoarseClock final : public Clock {
 public:
  [[nodiscard]] std::int64_t Milliseconds() override {
#ifdef CLOCK_MONOTONIC_COARSE
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
#else
    return Precise.Milliseconds();
#endif
  }

 private:
#ifndef CLOCK_MONOTONIC_COARSE
  SteadyClock Precise;
#endif
};

// How far a long piece of work has come, for a progress indicator.
struct WorkProgress {
  std::uint64_t Done = 0;
  std::uint64_t Total = 0;  // 0: unknown
  int Step = 0;             // step Step of Steps (1-based); 0 when the work has one step
  int Steps = 0;
  const char *Label = nullptr;  // what the current step is about, or null
};

// Lets the window handle its pending events in the middle of a long piece of
// work. Called after every unit of work, so implementations throttle.
class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void ProcessEvents() = 0;
  // Same, for work that can show its progress; the default ignores it.
  virtual void ProcessEvents(const WorkProgress &Progress) {
    static_cast<void>(Progress);
    ProcessEvents();
  }
};

// A stop request: a flag that an event handler may set while the work waits
// for events. Read after every call of the timed loop, so it is a plain load;
// the work's calls are opaque to the compiler, which therefore reads it anew.
class StopFlag {
 public:
  explicit StopFlag(const bool &Flag) noexcept : Flag(&Flag) {}
  [[nodiscard]] bool IsSet() const noexcept { return *Flag; }

 private:
  const bool *Flag;
};

// The check list of hash functions: item k stands for catalogue entry k + 3.
// Read as a run reaches each item, so ticks changed mid-run count.
class FunctionChoice {
 public:
  virtual ~FunctionChoice() = default;
  [[nodiscard]] virtual int Count() const = 0;
  [[nodiscard]] virtual bool IsTicked(int Item) const = 0;
};

// Returns at once unless Interval milliseconds have passed since it last let
// the window run. Letting the window run costs microseconds even with nothing
// pending, far more than one key of work; this way a key costs a clock read
// while input is still handled within about one interval.
class ThrottledPump final : public EventPump {
 public:
  ThrottledPump(Clock &Time, EventPump &Window, std::int64_t IntervalMs = 10) noexcept
      : Time(Time), Window(Window), IntervalMs(IntervalMs) {}

  void ProcessEvents() override {
    if (Due()) Window.ProcessEvents();
  }
  void ProcessEvents(const WorkProgress &Progress) override {
    if (Due()) Window.ProcessEvents(Progress);
  }

 private:
  bool Due() {
    const std::int64_t now = Time.Milliseconds();
    if (Started && now - Last < IntervalMs) return false;
    Started = true;
    Last = now;
    return true;
  }

  Clock &Time;
  EventPump &Window;
  std::int64_t IntervalMs;
  std::int64_t Last = 0;
  bool Started = false;  // the first call always lets the window run
};

// Thrown for typed settings that cannot give a run (a key length below 2, a
// load factor of 0 ...). Checked before anything is written or changed.
class RunSettingsError : public std::exception {
 public:
  explicit RunSettingsError(std::string Message) : Message(std::move(Message)) {}
  [[nodiscard]] const char *what() const noexcept override { return Message.c_str(); }

 private:
  std::string Message;
};
