#pragma once
// Stand-ins for the window in the tests of the benchmark logic.

#include "page/Placeholders.h"
#include "perf/DistributionRun.h"
#include "perf/KeyStore.h"
#include "perf/PerfIO.h"
#include "perf/RunResults.h"
#include "perf/SpeedRun.h"
#include "perf/TableHandover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The keys of a store as strings, each checked to be NUL-terminated where its
// length says it ends: the table reads keys as C strings.
inline std::vector<std::string> KeysOf(const KeyStore &Keys) {
  std::vector<std::string> out;
  const std::optional<KeyStore::PlainKeys> plain = Keys.Plain();
  for (std::size_t k = 0; k < Keys.size(); ++k) {
    const std::string_view key = Keys.Key(k);
    EXPECT_EQ(key.data(), Keys.CStr(k));
    if (plain) {
      EXPECT_EQ(plain->CStr(k), Keys.CStr(k)) << "key " << k;
    }
    EXPECT_EQ(key.data()[key.size()], '\0') << "key " << k;
    out.emplace_back(key);
  }
  return out;
}

struct RecordingSink final : LineSink {
  std::vector<std::string> Lines;
  void AppendLine(std::string_view Line) override { Lines.emplace_back(Line); }
};

// Returns the readings it is given, then keeps returning the last one. OnRead
// runs before each reading with its number (0-based): a click handled while
// the run is at that point.
struct ScriptedClock final : Clock {
  std::vector<std::int64_t> Readings;
  std::size_t Next = 0;
  std::function<void(std::size_t)> OnRead;
  explicit ScriptedClock(std::vector<std::int64_t> R = {0}) : Readings(std::move(R)) {}
  std::int64_t Milliseconds() override {
    if (OnRead) OnRead(Next);
    const std::int64_t v = Readings.at(std::min(Next, Readings.size() - 1));
    ++Next;
    return v;
  }
};

// Returns the readings it is given in nanoseconds, then keeps returning the last one.
struct NanosecondClock final : Clock {
  std::vector<std::int64_t> Readings;
  std::size_t Next = 0;
  explicit NanosecondClock(std::vector<std::int64_t> R) : Readings(std::move(R)) {}
  std::int64_t Milliseconds() override { return Nanoseconds() / 1'000'000; }
  std::int64_t Nanoseconds() override {
    const std::int64_t v = Readings.at(std::min(Next, Readings.size() - 1));
    ++Next;
    return v;
  }
};

struct TickList final : FunctionChoice {
  std::vector<bool> Ticks = std::vector<bool>(HashCatalogueSize - FirstBenchmarkEntry, false);
  int Count() const override { return static_cast<int>(Ticks.size()); }
  bool IsTicked(int Item) const override { return Ticks.at(static_cast<std::size_t>(Item)); }
  // Item of the catalogue entry with this display name.
  void Tick(std::string_view Name, bool On = true) {
    for (std::size_t e = FirstBenchmarkEntry; e < HashCatalogueSize; ++e)
      if (Name == HashCatalogue[e].Name) Ticks.at(e - FirstBenchmarkEntry) = On;
  }
};

// Item of the catalogue entry with this display name, for FunctionTicks.
inline int ItemOf(std::string_view Name) {
  for (std::size_t e = FirstBenchmarkEntry; e < HashCatalogueSize; ++e)
    if (Name == HashCatalogue[e].Name) return static_cast<int>(e - FirstBenchmarkEntry);
  return -1;
}

// A run's records and the tables it hands over, kept in order.
struct RecordLog final : RecordSink {
  std::vector<RunRecord> Runs;
  // One per function begun: the placeholder the first page's dump gets.
  std::vector<std::string> Placeholders;
  std::vector<TableHandover> Dumps;

  void BeginRun(RunRecord Run) override { Runs.push_back(std::move(Run)); }
  void AddFunction(FunctionRecord Figures) override {
    if (!Runs.empty()) Runs.back().Functions.push_back(std::move(Figures));  // as RunList
  }
  void HandOver(TableHandover &&Table) override {
    if (Table.Table)
      Dumps.push_back(std::move(Table));
    else
      Placeholders.emplace_back(Table.Secondary != nullptr ? page::DumpEmptyDouble
                                                           : page::DumpEmptyLinear);
  }
};

// What every run is given, as the window gives it, with all it puts kept:
// its lines, its records and tables, its progress; and a stop to request.
struct RunRig {
  RecordingSink Sink;
  RecordLog Records;
  std::atomic<bool> StopRequested{false};
  StopFlag Stop{StopRequested};
  RunProgress Progress;
  RunIO Run{Sink, Stop, Progress, &Records};
};

// A distribution run's or a load-factor sweep's IO.
struct DistributionRig : RunRig {
  TickList Ticks;
  DistributionControls Controls;
  DistributionIO IO{Run, Ticks, Controls};
};

// A speed run's IO, its clock reading 1.000 s and then 2.500 s.
struct SpeedRig : RunRig {
  ScriptedClock Time{{1000, 2500}};
  SpeedTestIO IO{Run, Time};
};

// Slot memory all but taken by a table of the test's own, for as long as this
// lives: a run's smaller table passes the sizing check against the limit, and
// then its creation fails.
struct SlotMemoryHeld {
  std::unique_ptr<DistributionTable> Blocker =
      NewDistributionTable(SimpleHash, nullptr, DistributionSizedFor(50000, 0.5));
  SlotMemoryHeld() { SetSlotMemoryLimit(GetSlotMemoryInUse() + 1); }
  ~SlotMemoryHeld() { SetSlotMemoryLimit(0); }
  SlotMemoryHeld(const SlotMemoryHeld &) = delete;
  SlotMemoryHeld &operator=(const SlotMemoryHeld &) = delete;
};
