#pragma once
// The distribution test for the browser: the keys, the ticks and the
// controls of the page's distribution view, and the run over them, as the
// window's performance page holds them. Runs synchronously on the worker's
// thread; the page reaches the stop request and the progress through the
// module's shared memory while it runs.

#include "perf/DistributionRun.h"
#include "perf/KeyStore.h"
#include "perf/KeysFile.h"
#include "perf/PerfIO.h"
#include "perf/RunResults.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The function ticks, one byte each in the module's shared memory: the page
// writes a changed tick there while a run goes, and the run reads it as it
// reaches that function, as the window's run does.
class SharedTicks final : public FunctionChoice {
 public:
  explicit SharedTicks(int Count)
      : Size(Count), Ticks(std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(Count))) {}
  [[nodiscard]] int Count() const override { return Size; }
  [[nodiscard]] bool IsTicked(int Item) const override {
    return Item >= 0 && Item < Size && Ticks[static_cast<std::size_t>(Item)].load(std::memory_order_relaxed);
  }
  void SetTicked(int Item, bool On) noexcept {
    if (Item >= 0 && Item < Size) Ticks[static_cast<std::size_t>(Item)].store(On, std::memory_order_relaxed);
  }
  [[nodiscard]] const std::atomic<bool> *Address(int Item) const noexcept {
    return &Ticks[static_cast<std::size_t>(Item)];
  }

 private:
  int Size;
  std::unique_ptr<std::atomic<bool>[]> Ticks;
};

class WebDistribution {
 public:
  WebDistribution();

  // Where the run's lines and each measured function go as they come: the
  // function as the JSON export of a run holding it alone.
  std::function<void(const std::string &)> OnLine;
  std::function<void(const std::string &)> OnRecord;

  SharedTicks Ticks;
  DistributionControls Controls;
  std::atomic<bool> StopRequest{false};
  RunProgress Progress;

  // Reads the keys of Source (named Name in messages). They replace the
  // loaded keys only when the whole file was read and holds keys; otherwise
  // the old keys stay and the reason comes back (empty: loaded, or stopped).
  std::string LoadKeys(ByteSource &Source, const std::string &Name);
  [[nodiscard]] std::size_t KeyCount() const noexcept { return Keys.size(); }

  // One run with the typed maximum of keys and load factor and the
  // secondary function of catalogue entry SecondaryEntry. Returns the
  // message of settings that cannot give a run (empty: it ran).
  std::string Run(const std::string &MaxKeys, const std::string &MaxLoadFactor,
                  std::size_t SecondaryEntry, bool SkipDuplicates);

  [[nodiscard]] std::string Csv() const { return ResultsCsv(Kept.Runs); }
  [[nodiscard]] std::string Json() const { return ResultsJson(Kept.Runs); }
  void ClearResults() { Kept.Runs.clear(); }

 private:
  KeyStore Keys;
  std::string KeysName;  // of the file the keys came from, as the exports name it
  std::uint64_t KeysBytes = 0;
  RunList Kept;
};
