#pragma once
// The distribution test: for every ticked function a fresh table, sized in
// advance for the chosen load factor, takes the first n keys of the keys file;
// the probes of each insertion are counted and reported.

#include "DistributionReport.h"
#include "HashFunctions.h"
#include "KeyStore.h"
#include "OAHashTable.h"
#include "PageState.h"
#include "PerfIO.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct DistributionSettings {
  std::uint32_t KeyCount = 0;   // n: the smaller of the typed maximum and the keys loaded
  std::uint32_t TableSize = 0;  // T: prime size for n / load factor
  double LoadFactor = 0.0;      // LF: n / T, the load reached after all n insertions
};

// Reads the typed maximum of keys and load factor (in that order). Throws
// ConversionError for texts that are not numbers and RunSettingsError for a
// maximum below 1, a load factor of 0 or below, or a table that would not fit
// in the table's memory limit. Below 3 slots the table size is raised to 3,
// the smallest size a table accepts.
[[nodiscard]] DistributionSettings ParseDistributionSettings(std::string_view MaxKeysText,
                                                             std::string_view LoadFactorText,
                                                             std::size_t LoadedKeyCount);

[[nodiscard]] std::string DistributionHeaderLine(const DistributionSettings &Settings,
                                                 std::string_view SecondaryName);
inline constexpr std::string_view DistributionSeparatorLine =
    "=====================================================";
inline constexpr std::string_view NoFileLine = "No file loaded.";

// Dump placeholders: the width of an occupied slot's key and hash column in the
// dump lines, "%7s (%3d)" or "%7s (%3d:%3d)".
inline constexpr std::string_view DumpEmptyLinear = "*************";
inline constexpr std::string_view DumpEmptyDouble = "*****************";

// What the test does to the window, at the moments the test's steps say.
class DistributionHost {
 public:
  virtual ~DistributionHost() = default;
  [[nodiscard]] virtual const FunctionChoice &Functions() const = 0;
  [[nodiscard]] virtual bool ShowDistributions() const = 0;  // read after every key
  [[nodiscard]] virtual ReportOptions Options() const = 0;   // read once per function
  [[nodiscard]] virtual bool DumpWanted() const = 0;
  // The first page's state: every tested function sets its empty-slot text.
  [[nodiscard]] virtual PageState &Page() = 0;
  // Hands a tested table to the first page, which lists it in the dump's formats.
  virtual void DumpTable(std::unique_ptr<PageTable> Table, HashFunction Primary,
                         HashFunction Secondary) = 0;
};

struct DistributionIO {
  DistributionHost &Host;
  LineSink &Output;
  EventPump &Pump;
  const StopFlag &Stop;
};

struct DistributionResult {
  double Average = 0.0;
  ProbeDistribution Distribution;
  OAHTCounters Counters;
};

// Inserts up to KeyCount keys of Keys into Table, with a pointer to each key's
// text in the store as its data. Keys are C strings to the table, so a key with
// a NUL byte is inserted as its text up to the NUL. After each key the distribution is
// updated (while the host says so), the window may run, and a stop ends the walk.
// `Step` and `Steps` only label the progress.
DistributionResult InsertKeys(PageTable &Table, const KeyStore &Keys, std::uint32_t KeyCount,
                              DistributionIO &IO, const char *Name = nullptr, int Step = 0,
                              int Steps = 0);

// Tests one function: builds its table, inserts the keys, appends its lines,
// then hands the table to the first page or destroys it. A failing insertion
// propagates; the table under construction is destroyed and no line is written.
void RunDistribution(HashFunction Function, std::string_view Name, HashFunction Secondary,
                     const KeyStore &Keys, const DistributionSettings &Settings, DistributionIO &IO,
                     int Step = 0, int Steps = 0);

// One run over the ticked functions with the secondary function of catalogue
// entry SecondaryEntry; "No hash functions selected." when nothing is ticked,
// else the header lines, each function's lines and "Done." (also after a stop).
void RunDistributionTest(const KeyStore &Keys, const DistributionSettings &Settings,
                         std::size_t SecondaryEntry, DistributionIO &IO);
