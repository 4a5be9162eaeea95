#pragma once
// The command line of slotwise-cli: subcommands, their options and the
// checks of their values, which are the window's own (the same parsers, the
// same limits, the same messages).

#include "perf/DistributionReport.h"
#include "perf/DistributionRun.h"
#include "perf/QualityRun.h"
#include "perf/SpeedRun.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view CliProgramName = "slotwise-cli";

enum class CliCommand { None, Hash, Speed, Distribution, Sweep, Quality };
enum class OutputFormat { Text, Csv, Json };

// The window's start values; a window test holds the two equal.
namespace cli_defaults {
inline constexpr std::uint32_t TableSize = 1000003;
inline constexpr std::string_view KeyLength = "256";
inline constexpr std::string_view Iterations = "100000";
inline constexpr std::string_view MaxKeys = "10000000";
inline constexpr std::string_view LoadFactor = "0.500";
inline constexpr std::size_t SecondaryEntry = 0;  // "None (Linear probing)"
inline constexpr std::string_view AvalancheSamples = "10000";
}  // namespace cli_defaults

struct CliOptions {
  CliCommand Command = CliCommand::None;
  OutputFormat Format = OutputFormat::Text;
  bool Help = false;
  bool Version = false;
  bool Quiet = false;
  // Catalogue entries to run, in catalogue order, each once.
  std::vector<std::size_t> Functions;

  // hash
  std::uint32_t TableSize = cli_defaults::TableSize;
  std::vector<std::string> Keys;  // "-": the keys of standard input, at that place

  // speed
  SpeedSettings Speed;

  // distribution and sweep
  std::string File;  // "-": standard input
  DistributionLimits Limits;
  std::string MaxKeysText{cli_defaults::MaxKeys};  // as typed: the sweep reads it again
  std::size_t SecondaryEntry = cli_defaults::SecondaryEntry;
  ReportOptions Report;
  bool SkipDuplicates = false;
  bool CompareUniform = false;
  bool Quadratic = false;        // --quadratic
  bool RobinHood = false;        // --robin-hood
  bool CompareChaining = false;  // --chaining
  unsigned Jobs = 0;  // tables filled at once; 0: one per core

  // quality: its key set, n, load factor and samples (File, above, for the
  // keys file's set; empty for the others)
  QualitySettings Quality;
};

// A command line that asks for nothing runnable; what() is the message
// without the program's name or the hint to use --help.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program's name. Throws UsageError naming the
// option (and the value, when there is one) that is wrong.
[[nodiscard]] CliOptions ParseCommandLine(std::span<const std::string> Args);

[[nodiscard]] std::string HelpText();
[[nodiscard]] std::string VersionText();

// hash --size: any size from 1 to 4294967295, so that a function's full-width
// value can be printed; typed as the page's boxes take numbers, hexadecimal
// read as 32 unsigned bits. ConversionError for a text that is no such
// number, RunSettingsError for 0 and sizes past 4294967295.
[[nodiscard]] std::uint32_t ParseHashSize(std::string_view Text);

// The catalogue entry whose display name is Name, ignoring ASCII case, among
// entries [First, HashCatalogueSize); HashCatalogueSize when there is none.
[[nodiscard]] std::size_t FindCatalogueEntry(std::string_view Name, std::size_t First) noexcept;
