#pragma once
// Stand-ins for the window in the tests of the benchmark logic.

#include "DistributionRun.h"
#include "KeyStore.h"
#include "PerfIO.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The keys of a store as strings, each checked to be NUL-terminated where its
// length says it ends: the table reads keys as C strings.
inline std::vector<std::string> KeysOf(const KeyStore &Keys) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < Keys.size(); ++k) {
    const std::string_view key = Keys.Key(k);
    EXPECT_EQ(key.data(), Keys.CStr(k));
    EXPECT_EQ(key.data()[key.size()], '\0') << "key " << k;
    out.emplace_back(key);
  }
  return out;
}

struct RecordingSink final : LineSink {
  std::vector<std::string> Lines;
  void AppendLine(std::string_view Line) override { Lines.emplace_back(Line); }
};

// Returns the readings it is given, then keeps returning the last one.
struct ScriptedClock final : Clock {
  std::vector<std::int64_t> Readings;
  std::size_t Next = 0;
  explicit ScriptedClock(std::vector<std::int64_t> R = {0}) : Readings(std::move(R)) {}
  std::int64_t Milliseconds() override {
    const std::int64_t v = Readings.at(std::min(Next, Readings.size() - 1));
    ++Next;
    return v;
  }
};

// Counts its calls and runs an optional action, as a click handled while the
// work waits for events would.
struct CountingPump final : EventPump {
  int Calls = 0;
  std::vector<WorkProgress> Seen;
  std::function<void(int call)> OnCall;
  void ProcessEvents() override {
    ++Calls;
    if (OnCall) OnCall(Calls);
  }
  void ProcessEvents(const WorkProgress &P) override {
    Seen.push_back(P);
    ProcessEvents();
  }
};

struct TickList final : FunctionChoice {
  std::vector<bool> Ticks = std::vector<bool>(13, false);
  int Count() const override { return static_cast<int>(Ticks.size()); }
  bool IsTicked(int Item) const override { return Ticks.at(static_cast<std::size_t>(Item)); }
  // Item of the catalogue entry with this display name.
  void Tick(std::string_view Name, bool On = true) {
    for (std::size_t e = FirstBenchmarkEntry; e < HashCatalogueSize; ++e)
      if (Name == HashCatalogue[e].Name) Ticks.at(e - FirstBenchmarkEntry) = On;
  }
};

struct Dump {
  std::unique_ptr<PageTable> Table;
  HashFunction Primary;
  HashFunction Secondary;
};

struct FakeHost final : DistributionHost {
  TickList Ticks;
  bool Show = false;
  ReportOptions Report;
  bool DumpOn = false;
  PageState State;
  std::vector<Dump> Dumps;

  const FunctionChoice &Functions() const override { return Ticks; }
  bool ShowDistributions() const override { return Show; }
  ReportOptions Options() const override {
    ReportOptions r = Report;
    r.ShowDistributions = Show;
    return r;
  }
  bool DumpWanted() const override { return DumpOn; }
  PageState &Page() override { return State; }
  void DumpTable(std::unique_ptr<PageTable> Table, HashFunction Primary,
                 HashFunction Secondary) override {
    Dumps.push_back({std::move(Table), Primary, Secondary});
  }
};
