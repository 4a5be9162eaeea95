/*
 * Turns the arguments of the command line into one CliOptions, or throws UsageError with the
 * message to print. ParseCommandLine makes two passes: the first splits the arguments into a
 * subcommand, operands and options with their values, and the second applies the options once the
 * subcommand is known, so options may stand before or after it. The table Options says which
 * options exist, which take a value and which subcommands accept them. Values go to the parsers
 * the window uses, and Checked turns their exceptions into usage errors that name the option. What
 * depends on the operands or on several options together is checked last. The help and version
 * texts are built here too.
 */
#include "cli/CliOptions.h"

#include "core/Conversions.h"
#include "core/HashFunctions.h"
#include "core/OAHashTable.h"
#include "core/TableSize.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Which subcommands an option belongs to.
enum CommandBits : unsigned {
  // Each subcommand has a bit of its own, so one mask can hold several: ForKeys is 4 | 8 = 12, and
  // an option applies when its mask and the subcommand's bit share a bit.
  ForHash = 1u << 0,
  ForSpeed = 1u << 1,
  ForDistribution = 1u << 2,
  ForSweep = 1u << 3,
  ForQuality = 1u << 4,
  ForKeys = ForDistribution | ForSweep,
  ForAll = ForHash | ForSpeed | ForDistribution | ForSweep | ForQuality,
};

// One row of the option table. Name carries its two dashes and is compared as a whole, so
// abbreviations are not recognised.
struct OptionInfo {
  std::string_view Name;
  bool TakesValue;
  unsigned Commands;
};

// The size must follow the number of rows: one row too many does not compile, but one too few
// leaves a row with an empty name. A new option also needs its branch in ParseCommandLine's second
// pass. The rows of --help and --version matter for a text such as "--help=x", which the early
// scan there does not match: it is then refused as taking no value rather than as unknown.
constexpr std::array<OptionInfo, 24> Options = {{
    {"--format", true, ForAll},
    {"--quiet", false, ForAll},
    {"--function", true, ForAll},
    {"--size", true, ForHash},
    {"--key-length", true, ForSpeed},
    {"--iterations", true, ForSpeed},
    {"--detailed", false, ForSpeed},
    {"--max-keys", true, ForKeys | ForQuality},
    {"--load-factor", true, ForDistribution | ForQuality},
    {"--key-set", true, ForQuality},
    {"--samples", true, ForQuality},
    {"--secondary", true, ForKeys},
    {"--distributions", false, ForDistribution},
    {"--probe-numbers", false, ForDistribution},
    {"--percentages", false, ForDistribution},
    {"--skip-duplicates", false, ForKeys},
    {"--uniform", false, ForDistribution},
    {"--ideal", false, ForDistribution},
    {"--jobs", true, ForKeys | ForQuality},
    {"--quadratic", false, ForKeys},
    {"--robin-hood", false, ForKeys},
    {"--chaining", false, ForKeys},
    {"--help", false, ForAll},
    {"--version", false, ForAll},
}};

// The pointer leads into the constant table, so it stays valid for the whole run and can be kept
// in a Given. Null means that no option has exactly this name.
const OptionInfo *FindOption(std::string_view Name) {
  for (const OptionInfo &info : Options)
    if (info.Name == Name) return &info;
  return nullptr;
}

// The result is tested against OptionInfo::Commands. None gives 0, which shares no bit with a
// mask, so no option would apply to it.
unsigned BitOf(CliCommand Command) {
  switch (Command) {
    case CliCommand::Hash:
      return ForHash;
    case CliCommand::Speed:
      return ForSpeed;
    case CliCommand::Distribution:
      return ForDistribution;
    case CliCommand::Sweep:
      return ForSweep;
    case CliCommand::Quality:
      return ForQuality;
    case CliCommand::None:
      break;
  }
  return 0;
}

// The one place where the subcommands' names are spelled for parsing: CommandNamed searches
// through it, and the messages quote it.
std::string_view NameOf(CliCommand Command) {
  switch (Command) {
    case CliCommand::Hash:
      return "hash";
    case CliCommand::Speed:
      return "speed";
    case CliCommand::Distribution:
      return "distribution";
    case CliCommand::Sweep:
      return "sweep";
    case CliCommand::Quality:
      return "quality";
    case CliCommand::None:
      break;
  }
  return {};
}

// None is kept out of the list because its name is empty: an empty argument would otherwise match
// it and pass for a subcommand.
std::optional<CliCommand> CommandNamed(std::string_view Name) {
  for (CliCommand c : {CliCommand::Hash, CliCommand::Speed, CliCommand::Distribution,
                       CliCommand::Sweep, CliCommand::Quality})
    if (NameOf(c) == Name) return c;
  return std::nullopt;
}

// Being noreturn lets callers go on as if the tested condition cannot hold, as after the null test
// of an option's row.
[[noreturn]] void Usage(std::string Message) { throw UsageError(std::move(Message)); }

// "--size 1: <reason>": the option, the value as typed, and the window's message.
[[noreturn]] void BadValue(std::string_view Option, std::string_view Value,
                           std::string_view Reason) {
  // The quotes keep an empty or blank value visible in the message, as in "--size '0': Invalid
  // table size 0: it must be from 1 to 4294967295."
  std::string message(Option);
  message.append(" '").append(Value).append("': ").append(Reason);
  Usage(std::move(message));
}

// Runs Check, turning the window's errors for a typed value into a usage error
// that names the option.
template <typename Check>
auto Checked(std::string_view Option, std::string_view Value, Check &&C) {
  // Gives back whatever C returns. BadValue does not return, so no path ends without a value, and
  // exceptions of other types pass through unchanged.
  try {
    return C();
  } catch (const ConversionError &e) {
    BadValue(Option, Value, e.what());
  } catch (const RunSettingsError &e) {
    BadValue(Option, Value, e.what());
  } catch (const OAHashTableException &e) {
    BadValue(Option, Value, e.what());
  }
}

// An option as the first pass found it, waiting until the subcommand is known. Info is never null
// here, and Value stays empty for an option that takes none.
struct Given {
  const OptionInfo *Info;
  std::string Value;
};

// Throws the conversion error rather than a usage error, because ParseHashSize does not know which
// option it reads for; Checked adds the name.
[[noreturn]] void NotAnInteger(std::string_view Text) {
  throw ConversionError("'" + std::string(Text) + "' is not a valid integer value");
}

}  // namespace

// Reads leading spaces, at most one sign, at most one hexadecimal prefix and then digits to the
// very end. So " 0x10" gives 16 and "010" gives 10, while "12 " and "- 5" are refused, since a
// space is skipped only at the front.
std::uint32_t ParseHashSize(std::string_view Text) {
  std::size_t at = Text.find_first_not_of(' ');
  if (at == std::string_view::npos) NotAnInteger(Text);
  bool negative = false;
  // The index moves past either sign; only a minus sets the flag. A negative number is still read
  // to its end, so that it is reported as out of range and not as unreadable.
  if (Text[at] == '+' || Text[at] == '-') negative = Text[at++] == '-';
  const std::string_view rest = Text.substr(at);
  unsigned base = 10;
  // A prefix counts only when something follows it. A bare "0x" is therefore read as decimal and
  // fails at the x, and a bare "$" fails at once. No prefix in the list begins another, so their
  // order does not matter.
  for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"})
    if (rest.size() > prefix.size() && rest.substr(0, prefix.size()) == prefix) {
      base = 16;
      at += prefix.size();
      break;
    }
  const std::string_view digits = Text.substr(at);
  // Only a sign with nothing after it gets here, because a prefix is taken off only when more text
  // follows.
  if (digits.empty()) NotAnInteger(Text);
  std::uint64_t value = 0;
  for (const char c : digits) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      NotAnInteger(Text);
    // Cannot wrap: value is at most 4294967296 before this step, and sixteen times that plus 15 is
    // far below the 64-bit limit.
    value = value * base + digit;
    // Past 32 bits for hexadecimal, past a size for decimal: the digits
    // cannot be a size, whatever follows.
    if (value > UINT32_MAX) {
      if (base == 16) NotAnInteger(Text);
      // Holds a decimal that is too large at 4294967296, so the loop can go on to the end without
      // overflow. It has to go on, because a later character may still show that the text is no
      // number: "99999999999x" is a conversion error, not a size out of range.
      value = std::uint64_t{UINT32_MAX} + 1;
    }
  }
  // A value past the limit was held at 4294967296 above, so the message takes the digits as typed:
  // "5000000000" is reported as 5000000000. The sign is left off for "-0", which is reported as 0.
  if (negative || value == 0 || value > UINT32_MAX)
    throw RunSettingsError("Invalid table size " + std::string(negative && value != 0 ? "-" : "") +
                           (value > UINT32_MAX ? std::string(digits) : std::to_string(value)) +
                           ": it must be from 1 to 4294967295.");
  return static_cast<std::uint32_t>(value);
}

// The result must be compared with HashCatalogueSize before it is used as an index. Only A to Z
// are folded, without regard to the locale; other bytes must match exactly. If two entries had the
// same name, the first from First on would win.
std::size_t FindCatalogueEntry(std::string_view Name, std::size_t First) noexcept {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  for (std::size_t e = First; e < HashCatalogueSize; ++e) {
    const std::string_view candidate = HashCatalogue[e].Name;
    // The sizes are compared first because std::equal gets no end for Name and would read past a
    // shorter one.
    if (candidate.size() == Name.size() &&
        std::equal(candidate.begin(), candidate.end(), Name.begin(),
                   [&](char a, char b) { return lower(a) == lower(b); }))
      return e;
  }
  return HashCatalogueSize;
}

// The first problem met is the one reported, and nothing is returned then. Errors in splitting the
// arguments thus come before a missing subcommand, and that before any wrong value.
CliOptions ParseCommandLine(std::span<const std::string> Args) {
  CliOptions o;
  std::vector<Given> given;
  std::vector<std::string> operands;

  // --help and --version answer whatever else the line holds.
  for (const std::string &arg : Args) {
    // What follows "--" is an operand, so "hash -- --help" hashes the key "--help". Before it, the
    // scan does not know which arguments are values, so "--function --help" asks for the help too.
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") o.Help = true;
    if (arg == "--version") o.Version = true;
  }
  // The rest of the options keep their defaults and Command stays None, so a caller has to look at
  // Help and Version before it looks at Command.
  if (o.Help || o.Version) return o;

  bool optionsEnd = false;
  for (std::size_t i = 0; i < Args.size(); ++i) {
    const std::string &arg = Args[i];
    // A lone "-" is an operand, as it stands for standard input, and so is an empty argument,
    // which may be a key for hash. The first operand names the subcommand, even after "--".
    if (optionsEnd || arg == "-" || arg.empty() || arg[0] != '-') {
      if (o.Command == CliCommand::None) {
        const auto command = CommandNamed(arg);
        if (!command) Usage("unknown subcommand '" + arg + "'");
        o.Command = *command;
      } else {
        operands.push_back(arg);
      }
      continue;
    }
    // Only the first "--" is dropped. A second one meets optionsEnd above and becomes an operand.
    if (arg == "--") {
      optionsEnd = true;
      continue;
    }
    // The table holds only long names, so the short form is recorded here as if --quiet had been
    // typed.
    if (arg == "-q") {
      given.push_back({FindOption("--quiet"), {}});
      continue;
    }
    const std::size_t equals = arg.find('=');
    // Without an equals sign the whole argument is the name. With several, the first one splits:
    // "--function=a=b" has the value "a=b".
    const std::string name = arg.substr(0, equals);
    // The length test comes first, so that name[1] is not read from the one-character name that
    // "-=x" gives. One-dash names and a bare "--" before an equals sign count as unknown.
    const OptionInfo *info = name.size() > 2 && name[1] == '-' ? FindOption(name) : nullptr;
    if (info == nullptr) Usage("unknown option '" + name + "'");
    if (!info->TakesValue) {
      if (equals != std::string::npos) Usage("option '" + name + "' takes no value");
      given.push_back({info, {}});
    } else if (equals != std::string::npos) {
      // An empty value, as in "--size=", is kept and left to the value's own check; the next
      // argument is not taken in its place.
      given.push_back({info, arg.substr(equals + 1)});
    } else if (i + 1 < Args.size()) {
      // The next argument is the value whatever it looks like, so "--size -5" reaches
      // ParseHashSize as "-5" and is refused there as a size.
      given.push_back({info, Args[++i]});
    } else {
      Usage("option '" + name + "' needs a value");
    }
  }
  if (o.Command == CliCommand::None)
    Usage("no subcommand given (hash, speed, distribution, sweep or quality)");

  const std::string_view command = NameOf(o.Command);
  // The numbers stay text until all options are read, because their parsers take two values at a
  // time and either may still be its default.
  std::string keyLength(cli_defaults::KeyLength), iterations(cli_defaults::Iterations);
  std::string maxKeys(cli_defaults::MaxKeys), loadFactor(cli_defaults::LoadFactor);
  std::string samples(cli_defaults::AvalancheSamples);
  std::optional<KeySet> keySet;
  // One flag per catalogue entry: naming a function twice runs it once, and the functions run in
  // catalogue order, not in the order typed.
  std::vector<bool> chosen(HashCatalogueSize, false);
  bool anyChosen = false;
  bool detailed = false;
  // Speed and distribution test the performance page's list; hash also takes
  // the table page's other primary functions.
  const std::size_t firstFunction =
      o.Command == CliCommand::Hash ? FirstPrimaryEntry : FirstBenchmarkEntry;

  // When an option is repeated, the last value counts, except for --function, which adds to the
  // choice. Every value is checked, even one that a later one replaces.
  for (const Given &g : given) {
    const std::string_view name = g.Info->Name;
    if ((g.Info->Commands & BitOf(o.Command)) == 0)
      Usage("option '" + std::string(name) + "' does not apply to " + std::string(command));
    const std::string &v = g.Value;
    if (name == "--format") {
      if (v == "text") {
        o.Format = OutputFormat::Text;
      } else if (v == "csv") {
        o.Format = OutputFormat::Csv;
      } else if (v == "json") {
        o.Format = OutputFormat::Json;
      } else {
        BadValue(name, v, "the format must be text, csv or json.");
      }
    } else if (name == "--quiet") {
      o.Quiet = true;
    } else if (name == "--function") {
      const std::size_t entry = FindCatalogueEntry(v, firstFunction);
      if (entry == HashCatalogueSize)
        BadValue(name, v, "no such hash function for " + std::string(command) + " (see --help).");
      chosen[entry] = true;
      anyChosen = true;
    } else if (name == "--size") {
      o.TableSize = Checked(name, v, [&] { return ParseHashSize(v); });
    } else if (name == "--key-length") {
      keyLength = v;
      // Iterations of 0 are always valid, so any error is the key length's.
      static_cast<void>(Checked(name, v, [&] { return ParseSpeedSettings(v, "0"); }));
    } else if (name == "--iterations") {
      iterations = v;
      // The fixed key length keeps the typed one out of this check, so that an error is put down
      // to the right option. The result is dropped; the two real texts are read together once all
      // options are known.
      static_cast<void>(Checked(name, v, [&] { return ParseSpeedSettings("2", v); }));
    } else if (name == "--detailed") {
      detailed = true;
    } else if (name == "--max-keys") {
      maxKeys = v;
      // As for the speed settings, the fixed second text keeps the other option's value out of the
      // message.
      static_cast<void>(Checked(name, v, [&] { return ParseDistributionLimits(v, "1"); }));
    } else if (name == "--load-factor") {
      loadFactor = v;
      static_cast<void>(Checked(name, v, [&] { return ParseDistributionLimits("1", v); }));
    } else if (name == "--key-set") {
      // Stays without a value when the option is absent, which lets quality choose its default set
      // by whether a FILE was given.
      keySet = KeySetOfOption(v);
      if (!keySet)
        BadValue(name, v,
                 "the key set must be file, numbers, shared-prefix, two-bytes, sparse or random.");
    } else if (name == "--samples") {
      samples = v;
      static_cast<void>(Checked(name, v, [&] { return ParseAvalancheSamples(v); }));
    } else if (name == "--secondary") {
      // The search starts at entry 0, before the primary functions, since "None (Linear probing)"
      // is there and is a valid choice for the step.
      o.SecondaryEntry = FindCatalogueEntry(v, 0);
      if (o.SecondaryEntry == HashCatalogueSize)
        BadValue(name, v, "no such secondary hash function (see --help).");
    } else if (name == "--distributions") {
      o.Report.ShowDistributions = true;
    } else if (name == "--probe-numbers") {
      o.Report.ShowProbeNumbers = true;
    } else if (name == "--percentages") {
      o.Report.IncludePercentages = true;
    } else if (name == "--skip-duplicates") {
      o.SkipDuplicates = true;
    } else if (name == "--uniform" || name == "--ideal") {
      o.CompareUniform = true;
    } else if (name == "--jobs") {
      const std::int32_t jobs = Checked(name, v, [&] { return StrToInt(v); });
      // Stops zero and negative numbers before the cast to unsigned, where -1 would become
      // 4294967295. A 0 in Jobs therefore means that the option was not given.
      if (jobs < 1)
        BadValue(name, v,
                 "Invalid number of jobs " + std::to_string(jobs) + ": it must be at least 1.");
      o.Jobs = static_cast<unsigned>(jobs);
    } else if (name == "--quadratic") {
      // Only noted here: --secondary may come later on the line, so the two are compared after the
      // loop. Naming the default secondary entry outright is accepted, as the comparison sees only
      // the entry.
      o.Quadratic = true;
    } else if (name == "--robin-hood") {
      o.RobinHood = true;
    } else if (name == "--chaining") {
      o.CompareChaining = true;
    }
  }
  // Quadratic probing has no step for a secondary function to give.
  if (o.Quadratic && o.SecondaryEntry != cli_defaults::SecondaryEntry)
    Usage("option '--quadratic' takes no '--secondary': quadratic probing has no step function");
  // The window offers these two only while distributions are shown.
  if (!o.Report.ShowDistributions) {
    if (o.Report.ShowProbeNumbers) Usage("option '--probe-numbers' needs '--distributions'");
    if (o.Report.IncludePercentages) Usage("option '--percentages' needs '--distributions'");
  }

  // By default the page's list as the window starts, without the modern
  // functions; those are there when named, as when the window's box is ticked.
  for (std::size_t e = firstFunction; e < HashCatalogueSize; ++e)
    if (!anyChosen ? e >= FirstBenchmarkEntry && e < ClassicCatalogueSize : chosen[e])
      o.Functions.push_back(e);

  // Each subcommand now settles its operands and parses the texts it uses. The single values
  // passed their checks above, so these parsers are called without Checked.
  switch (o.Command) {
    case CliCommand::Hash: {
      if (operands.empty()) Usage("hash needs at least one KEY, or - for standard input");
      if (std::count(operands.begin(), operands.end(), "-") > 1)
        Usage("hash reads standard input once: '-' is given twice");
      o.Keys = std::move(operands);
      break;
    }
    case CliCommand::Speed:
      if (!operands.empty()) Usage("unexpected argument '" + operands[0] + "' for speed");
      o.Speed = ParseSpeedSettings(keyLength, iterations);
      // Has to follow the line above, which replaces the whole of Speed; that is why the flag
      // waits in a local variable.
      o.Speed.DetailedTiming = detailed;
      break;
    case CliCommand::Distribution:
    case CliCommand::Sweep:
      if (operands.empty()) Usage(std::string(command) + " needs a FILE, or - for standard input");
      if (operands.size() > 1)
        Usage("unexpected argument '" + operands[1] + "' for " + std::string(command));
      o.File = operands[0];
      // For sweep, loadFactor is still the default here, because the option table refuses
      // --load-factor for that subcommand.
      o.Limits = ParseDistributionLimits(maxKeys, loadFactor);
      o.MaxKeysText = maxKeys;
      break;
    case CliCommand::Quality: {
      if (operands.size() > 1) Usage("unexpected argument '" + operands[1] + "' for quality");
      // A typed set wins. Otherwise "quality keys.txt" uses the file's keys and a plain "quality"
      // uses the numbers. The two tests below then refuse a file set without a FILE and a FILE
      // with another set.
      const KeySet set = keySet.value_or(operands.empty() ? KeySet::Numbers : KeySet::File);
      if (set == KeySet::File && operands.empty())
        Usage("quality --key-set file needs a FILE, or - for standard input");
      if (set != KeySet::File && !operands.empty())
        Usage("quality reads FILE only with --key-set file: unexpected argument '" + operands[0] +
              "'");
      // After those tests, File is filled exactly when the set is the keys file's, so the run can
      // tell from it whether there is a file to name.
      if (!operands.empty()) o.File = operands[0];
      o.Limits = ParseDistributionLimits(maxKeys, loadFactor);
      o.MaxKeysText = maxKeys;
      o.Quality = {set, o.Limits.MaxKeys, o.Limits.MaxLoadFactor, ParseAvalancheSamples(samples)};
      // A made set's table is known now: one too large is the options' fault,
      // named as typed ("--load-factor '0.500'" blamed a value nobody typed).
      const bool loadTyped = std::ranges::any_of(
          given, [](const Given &g) { return g.Info->Name == "--load-factor"; });
      // A file's number of keys is not known before it is read, so its check is left to the run,
      // which makes it with the real count.
      if (set != KeySet::File)
        Checked(loadTyped ? "--load-factor" : "--max-keys", loadTyped ? loadFactor : maxKeys,
                [&] { CheckQualitySettings(o.Quality, 0); });
      break;
    }
    // ParseCommandLine has already thrown for None; the case only completes the switch.
    case CliCommand::None:
      break;
  }
  return o;
}

// SLOTWISE_VERSION has to be a string literal, since it is joined with the literals on both sides
// of it.
std::string VersionText() { return std::string(CliProgramName) + " " SLOTWISE_VERSION "\n"; }

std::string HelpText() {
  // The defaults and limits in this text are typed out, so a change in cli_defaults or in the
  // option table needs the same change here. The table subcommand is described too, although
  // RunCli hands it to RunTableCommand before ParseCommandLine is called.
  std::string text =
      "Usage: slotwise-cli hash [--function NAME]... [--size N] KEY...|-\n"
      "       slotwise-cli speed [--function NAME]... [--key-length N] [--iterations N]\n"
      "                         [--detailed]\n"
      "       slotwise-cli distribution FILE|- [--function NAME]... [--max-keys N]\n"
      "                    [--load-factor X] [--secondary NAME] [--distributions]\n"
      "                    [--probe-numbers] [--percentages] [--skip-duplicates] [--ideal]\n"
      "                    [--quadratic] [--robin-hood] [--chaining] [--jobs N]\n"
      "       slotwise-cli sweep FILE|- [--function NAME]... [--max-keys N]\n"
      "                    [--secondary NAME] [--skip-duplicates] [--quadratic]\n"
      "                    [--robin-hood] [--chaining] [--jobs N]\n"
      "       slotwise-cli table [OPTION]... [add|delete|find KEY...]... (table --help)\n"
      "       slotwise-cli quality [FILE|-] [--key-set SET] [--function NAME]...\n"
      "                    [--max-keys N] [--load-factor X] [--samples N] [--jobs N]\n"
      "\n"
      "Runs the tests of Slotwise's performance page without a window, and prints\n"
      "the lines its results pane shows for the same settings.\n"
      "\n"
      "Subcommands:\n"
      "  hash          each key's slot under each function in a table of N slots\n"
      "  speed         times each function on one pseudo-random key\n"
      "  distribution  inserts the keys of FILE into a table per function and\n"
      "                reports the probes; - reads the keys from standard input\n"
      "  sweep         the distribution test of each function at the load factors\n"
      "                0.05, 0.10 ... 0.95, against an ideal hash function\n"
      "  table         adds, deletes and finds keys in the interactive page's table\n"
      "                and prints its listing and statistics\n"
      "  quality       each function's full-width collisions against the birthday\n"
      "                bound, the chi-square of its home slots and its avalanche\n"
      "\n"
      "Options:\n"
      "  --function NAME    a hash function, by the name the window shows (any case);\n"
      "                     repeat for more; default: every function listed below\n"
      "  --size N           hash: slots of the table, 1 to 4294967295 (default 1000003)\n"
      "  --key-length N     speed: bytes of the timed key (default 256)\n"
      "  --iterations N     speed: calls of each function (default 100000)\n"
      "  --detailed         speed: a line of the time per call after each function\n"
      "                     (median of 7 repetitions, as \"Detailed timing\")\n"
      "  --max-keys N       distribution, sweep, quality: keys to use at most\n"
      "                     (default 10000000)\n"
      "  --load-factor X    distribution, quality: load the table is sized for\n"
      "                     (default 0.500)\n"
      "  --key-set SET      quality: file, numbers, shared-prefix, two-bytes, sparse\n"
      "                     or random (default: file with FILE, else numbers)\n"
      "  --samples N        quality: avalanche samples, 1 to 10000000 (default 10000)\n"
      "  --secondary NAME   distribution, sweep: step function of double hashing\n"
      "                     (default \"None (Linear probing)\")\n"
      "  --distributions    distribution: how many keys needed 1, 2, 3 ... probes\n"
      "  --probe-numbers    with --distributions: each count after its probe number\n"
      "  --percentages      with --distributions: share and running share of keys\n"
      "  --skip-duplicates  distribution, sweep: test the first distinct keys\n"
      "  --ideal, --uniform distribution: each average against an ideal hash\n"
      "                     function's (Knuth's for linear probing, uniform\n"
      "                     hashing's for double hashing; none above load 0.99)\n"
      "  --quadratic        distribution, sweep: quadratic probing (home + i*i) in\n"
      "                     place of a secondary function; keys that find no free\n"
      "                     slot on their sequence are counted and left out\n"
      "  --robin-hood       distribution, sweep: Robin Hood insertion; the figures\n"
      "                     are the keys' final probe counts\n"
      "  --chaining         distribution, sweep: each average against separate\n"
      "                     chaining's for the same keys in a table of the same size\n"
      "  --jobs N           distribution, sweep, quality: tables filled (functions\n"
      "                     measured) at once, each on a\n"
      "                     core of its own, as memory allows (default: one per\n"
      "                     core); the lines are the same for every N\n"
      "  --format F         text (default), csv or json: the window's export\n"
      "  -q, --quiet        no progress bar on standard error\n"
      "  -h, --help         this text\n"
      "      --version      the program's version\n"
      "\n"
      "Keys are separated by white space (tab, line feed, vertical tab, form feed,\n"
      "carriage return, space), as the window reads a keys file.\n"
      "\n"
      "Functions:";
  // The names come from the catalogue, so a new function shows up without a change to the text.
  // The range is the one that hash accepts; entries before it serve only as secondary functions
  // and are mentioned after the list.
  for (std::size_t e = FirstPrimaryEntry; e < HashCatalogueSize; ++e) {
    text += e == FirstPrimaryEntry ? " " : ", ";
    text += HashCatalogue[e].Name;
  }
  text +=
      "\n  (\"Constant (1)\" and \"Reflexive\" for hash only; for --secondary also\n"
      "  \"None (Linear probing)\")\n"
      "\n"
      "Exit status: 0 success, 1 the run could not be done, 2 usage error,\n"
      "130 stopped by Ctrl+C.\n";
  return text;
}
