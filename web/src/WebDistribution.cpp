/*
 * Loads keys from a byte source and runs the distribution test over them, handing lines and each
 * measured function to callbacks while the runs are kept for export. LoadKeys fills a local store
 * first and swaps it in at the end, and Run works on whatever the last successful load left. Both
 * clear StopRequest on entry, so a stop asked for before the call has no effect on it.
 */
#include "web/src/WebDistribution.h"

#include "core/ErrorText.h"
#include "core/HashFunctions.h"
#include "web/src/WebPageView.h"

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace {

class CallbackLines final : public LineSink {
 public:
  explicit CallbackLines(const std::function<void(const std::string &)> &Target) : To(Target) {}
  void AppendLine(std::string_view Line) override {
    if (To) To(std::string(Line));
  }

 private:
  // A reference, not a copy, so the callback must outlive this sink.
  const std::function<void(const std::string &)> &To;
};

// Keeps the runs, and tells the page of each function as it is measured.
class ForwardingRecords final : public RecordSink {
 public:
  ForwardingRecords(RunList &Kept, const std::function<void(const std::string &)> &Target,
                    const std::string &KeysName, std::uint64_t KeysBytes)
      : Runs(Kept), To(Target), Name(KeysName), Bytes(KeysBytes) {}
  void BeginRun(RunRecord Run) override {
    Runs.BeginRun(std::move(Run));
    // Needs the run already in the list: with an empty list, size() - 1 would wrap around.
    NameKeysFile(Runs.Runs, Runs.Runs.size() - 1, Name, Bytes);
  }
  void AddFunction(FunctionRecord Figures) override {
    Runs.AddFunction(std::move(Figures));
    if (!To) return;
    RunRecord one = Runs.Runs.back();
    // Cut the copy down to the newest function, so a run's third function goes out without the
    // first two again. The kept run stays whole.
    one.Functions = {one.Functions.back()};
    To(ResultsJson({one}));
  }

 private:
  RunList &Runs;
  const std::function<void(const std::string &)> &To;
  const std::string &Name;
  std::uint64_t Bytes;
};

// A file with a NUL byte is no text of keys: most likely a picture or a
// program chosen by mistake.
class TextOnly final : public ByteSource {
 public:
  explicit TextOnly(ByteSource &Bytes) : Source(Bytes) {}
  std::size_t Read(char *Buffer, std::size_t Size) override {
    const std::size_t n = Source.Read(Buffer, Size);
    // Only the n bytes just read are searched, as the rest of Buffer may hold anything. The
    // exception type is one LoadKeys catches and turns into its message.
    if (std::memchr(Buffer, '\0', n) != nullptr)
      throw KeysFileError("It holds NUL bytes: a binary file, not a text file of keys.");
    return n;
  }
  [[nodiscard]] std::uint64_t SizeHint() const override { return Source.SizeHint(); }

 private:
  ByteSource &Source;
};

std::string UnreadableFile(const std::string &Name, const std::string &Reason) {
  return "Unable to read file:\n\n" + Name + "\n\n" + Reason;
}

}  // namespace

WebDistribution::WebDistribution()
    : Ticks(static_cast<int>(ClassicCatalogueSize - FirstBenchmarkEntry)) {}

std::string WebDistribution::LoadKeys(ByteSource &Source, const std::string &Name) {
  StopRequest = false;
  KeyStore keys;
  TextOnly text(Source);
  try {
    if (ReadKeys(text, keys, Progress, StopFlag(StopRequest)) == ReadKeysResult::Stopped)
      return {};
  } catch (const KeysFileError &e) {
    return UnreadableFile(Name, e.what());
  } catch (const std::bad_alloc &) {
    return UnreadableFile(Name, "Its keys do not fit in memory.");
  }
  // Checked before the move below, so a file without keys leaves the old ones loaded.
  if (keys.empty()) return UnreadableFile(Name, "It holds no keys.");
  Keys = std::move(keys);
  KeysName = Name;
  KeysBytes = Source.SizeHint();
  return {};
}

std::string WebDistribution::Run(const std::string &MaxKeys, const std::string &MaxLoadFactor,
                                 std::size_t SecondaryEntry, bool SkipDuplicates) {
  StopRequest = false;
  CallbackLines lines(OnLine);
  if (Keys.empty()) {
    // Missing keys are reported as a line of the run, not through the return value, which stays
    // empty.
    lines.AppendLine(NoFileLine);
    return {};
  }
  DistributionSettings settings;
  try {
    settings = ParseDistributionSettings(MaxKeys, MaxLoadFactor, Keys.size());
  } catch (...) {
    return CurrentErrorText();
  }
  settings.SkipDuplicates = SkipDuplicates;
  ForwardingRecords records(Kept, OnRecord, KeysName, KeysBytes);
  const StopFlag stop(StopRequest);
  DistributionIO io{{lines, stop, Progress, &records}, Ticks, Controls};
  try {
    // If this throws, functions already handed to records stay in the kept runs, because they are
    // stored as they arrive.
    RunDistributionTest(Keys, settings, SecondaryEntry, io);
  } catch (...) {
    return CurrentErrorText();
  }
  return {};
}
