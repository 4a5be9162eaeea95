/*
 * Turns a table command line into options, runs the requested operations on a table through the
 * page's own functions, and writes the result as text or JSON. The page talks to a view object
 * that answers its questions from the options and keeps the texts it shows, so the caller sets a
 * key, calls the page, then reads back errors and notes. Operation lines and paths are gathered in
 * memory first; writing starts once the last operation has ended. The stop flag is polled between
 * operations and at each flushed block. Failures travel as exceptions up to the entry point, which
 * turns them into a message and an exit status.
 */
#include "cli/TableCommand.h"

#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "cli/Utf8Text.h"
#include "core/Conversions.h"
#include "core/FormulaHash.h"
#include "core/HashFunctions.h"
#include "core/ProbeSequence.h"
#include "core/TableSize.h"
#include "page/PageOperations.h"
#include "page/PageText.h"
#include "page/PageView.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>

namespace {

// Leaves the parser at once; RunTableCommand catches the exception, prints its text with a hint
// and returns 2.
[[noreturn]] void Usage(std::string Message) { throw UsageError(std::move(Message)); }

// One text for three options, since each of them is refused once any of the three has been given.
constexpr const char *OneProbing =
    "give one of --secondary, --secondary-formula and --quadratic, once";

// Names the option, quotes the value and adds the parser's own reason, as in "--format 'xml': the
// format must be text or json."
[[noreturn]] void BadValue(std::string_view Option, std::string_view Value,
                           std::string_view Reason) {
  std::string message(Option);
  message.append(" '").append(Value).append("': ").append(Reason);
  Usage(std::move(message));
}

// The match is exact and comes before a word is taken as a key, so the words add, delete and find
// cannot themselves be keys.
std::optional<TableOperationKind> OperationNamed(std::string_view Word) {
  if (Word == "add") return TableOperationKind::Add;
  if (Word == "delete") return TableOperationKind::Delete;
  if (Word == "find") return TableOperationKind::Find;
  return std::nullopt;
}

// The inverse of OperationNamed; these words also appear in the JSON document and at the head of
// each operation line, so a change here changes the output.
std::string_view NameOf(TableOperationKind Kind) {
  switch (Kind) {
    case TableOperationKind::Add:
      return "add";
    case TableOperationKind::Delete:
      return "delete";
    case TableOperationKind::Find:
      return "find";
  }
  // Reached only by a value that is none of the enumerators.
  return {};
}

// The page's window, without one: it hands the page the settings and keys of
// the command line and keeps what the page shows.
class HeadlessView final : public PageView {
 public:
  // Only a reference is kept: the options must outlive the view.
  explicit HeadlessView(const TableCommandOptions &Options) : O(Options) {}

  // Set by RunTable before each operation; the page reads it through KeyText and may overwrite it
  // through SetKeyText, so messages use the operation's own copy of the key.
  std::string Key;
  std::vector<std::string> Errors;  // since the last ClearShown
  std::string Operation;
  // Holds the last texts shown. ClearShown leaves them alone, so the closing statistics survive an
  // operation that shows no new ones.
  StatisticsTexts Statistics;
  ExpectationTexts Expectations;

  // Must run before each operation, or an earlier error would be counted against the next one.
  void ClearShown() {
    Errors.clear();
    Operation.clear();
  }

  std::string InitialTableSizeText() override { return O.Size; }
  std::string MaxLoadFactorText() override { return O.MaxLoad; }
  std::string GrowthFactorText() override { return O.Growth; }
  // The options hold an index into the whole catalogue, while the primary list starts one entry
  // later: index 1 is position 0. The secondary list starts at entry 0, so its index needs no
  // shift.
  int PrimaryHashPosition() override { return static_cast<int>(O.Primary) - 1; }
  int SecondaryHashPosition() override { return static_cast<int>(O.Secondary); }
  bool PackSelected() override {
    // An explicit --mark or --pack wins. Otherwise Pack is chosen only when there is no secondary
    // function, no secondary formula and no quadratic probing.
    return O.Pack.value_or(O.Secondary == 0 && O.SecondaryFormula.empty() && !O.Quadratic);
  }
  bool QuadraticTicked() override { return O.Quadratic; }
  bool RobinHoodTicked() override { return O.RobinHood; }
  std::optional<std::string> PrimaryFormula() override {
    // An empty string stands for no formula here, which works because ParseTableCommand refuses an
    // empty formula on the command line.
    if (O.PrimaryFormula.empty()) return std::nullopt;
    return O.PrimaryFormula;
  }
  std::optional<std::string> SecondaryFormula() override {
    if (O.SecondaryFormula.empty()) return std::nullopt;
    return O.SecondaryFormula;
  }
  // The command line has no option for this and the next two settings, so their answers are fixed.
  bool HighlightKeyTicked() override { return false; }
  bool SequentialKeysTicked() override { return false; }
  std::string FillLoadText() override { return {}; }

  void EnableControls(PageControls, bool) override {}
  void ShowStatistics(const StatisticsTexts &Texts) override { Statistics = Texts; }
  void ShowExpectations(const ExpectationTexts &Texts) override { Expectations = Texts; }
  void ShowIdealTip(const std::string &) override {}
  void ShowProbePath(const std::string &, const std::vector<std::uint32_t> &) override {}
  void SetLoadBar(std::uint32_t, std::uint32_t) override {}
  void SetKeyHashText(const std::string &) override {}
  void ShowOperation(const std::string &Text) override { Operation = Text; }
  void ShowSettingsNote(const std::string &) override {}

  std::string KeyText() override { return Key; }
  void SetKeyText(const std::string &Text) override { Key = Text; }

  void ResetListing() override {}
  std::vector<std::size_t> SelectedLines() override { return {}; }
  std::optional<std::size_t> CurrentLine() override { return std::nullopt; }
  void HighlightLine(std::size_t) override {}
  void GoToLine(std::size_t) override {}

  MapBand SlotMapBand() override { return {}; }
  void ShowSlotMap(const page::SlotMap &) override {}
  void ShowSlotMapCells(const page::SlotMap &, const std::vector<std::uint32_t> &) override {}

  bool AnimateProbesTicked() override { return false; }
  void AnimateProbePath(const std::vector<std::uint32_t> &) override {}
  bool StepThroughTicked() override { return false; }
  void ShowStep(const StepShown &) override {}
  void PlaySteps() override {}

  // The palette is not shown; it is kept because the page fills it on Create.
  std::size_t PaletteCount() override { return Palette.size(); }
  std::string PaletteText(std::size_t Position) override { return Palette.at(Position); }
  std::vector<std::size_t> PaletteSelection() override { return {}; }
  std::optional<std::size_t> PaletteCurrent() override { return std::nullopt; }
  void SetPalette(const std::vector<std::string> &Keys) override { Palette = Keys; }
  // Position may equal the palette's size, which appends; anything beyond that is undefined.
  // Removal needs a position below the size, and neither checks it, unlike PaletteText, whose at()
  // throws.
  void InsertPaletteItem(std::size_t Position, const std::string &Text) override {
    Palette.insert(Palette.begin() + static_cast<std::ptrdiff_t>(Position), Text);
  }
  void RemovePaletteItem(std::size_t Position) override {
    Palette.erase(Palette.begin() + static_cast<std::ptrdiff_t>(Position));
  }
  void SelectOnlyPaletteItem(std::size_t) override {}
  void FocusPalette() override {}

  void BeginBusy(const std::string &) override {}
  void EndBusy() noexcept override {}

  // Errors pile up rather than replace each other; one entry is enough for RunTable to count the
  // operation as failed.
  void ShowError(const std::string &, const std::string &Text) override { Errors.push_back(Text); }
  void ProcessEvents() override {}

 private:
  const TableCommandOptions &O;
  std::vector<std::string> Palette;
};

// An error box's text on one line: its paragraphs joined by a space.
std::string OneLine(const std::string &Text) {
  std::string line;
  bool blank = false;
  for (const char c : Text) {
    if (c == '\n') {
      blank = true;
      continue;
    }
    // The space is added only when another character follows, so a run of line feeds gives one
    // space and those at either end give none: "A\n\nB\n" becomes "A B".
    if (blank && !line.empty()) line += ' ';
    blank = false;
    line += c;
  }
  return line;
}

// The whole path: unlike the window's label, nothing is left out.
std::string PathText(const std::vector<std::uint32_t> &Slots) {
  std::string text = "Probe path:";
  for (std::size_t i = 0; i < Slots.size(); ++i) {
    // Slots 3 and 5 give "Probe path: 3 → 5"; an empty path leaves just the label with its colon.
    text += i == 0 ? " " : " \u2192 ";
    text += std::to_string(Slots[i]);
  }
  return text;
}

// A JSON string of bytes: valid UTF-8 stays, any other byte becomes U+FFFD.
std::string Json(std::string_view Text) {
  std::string out = "\"";
  // Bytes of a multi-byte sequence are all 0x80 or above: none is escaped.
  for (const char c : Utf8Text(Text)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + '"';
}

// An empty path gives "[]", so the document's "path" is an array in every case.
std::string JsonList(const std::vector<std::uint32_t> &Slots) {
  std::string out = "[";
  for (std::size_t i = 0; i < Slots.size(); ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(Slots[i]);
  }
  return out + "]";
}

// A null pointer means the run cannot be stopped. Relaxed order is enough because the flag is
// polled alone and no other data is read on the strength of it.
[[nodiscard]] bool Stopped(const std::atomic<bool> *Stop) noexcept {
  return Stop != nullptr && Stop->load(std::memory_order_relaxed);
}

// One finished operation as the JSON document reports it. A non-empty Error is what makes "failed"
// true there.
struct Done {
  TableOperation Operation;
  // Left empty for text output and for a refused deletion.
  std::vector<std::uint32_t> Path;
  std::string Note;   // the status bar's sentence
  std::string Error;  // the error box's text on one line; empty: none
};

// The window's statistics rows, label and value.
std::vector<std::pair<const char *, std::string>> StatisticRows(const HeadlessView &View) {
  const StatisticsTexts &s = View.Statistics;
  const ExpectationTexts &e = View.Expectations;
  // Each label must end in a colon: text output prints it as it is, and WriteJsonDocument removes
  // the last character to make the member's name.
  return {{"Probes:", s.Probes},           {"Ave probes:", s.AveProbes},
          {"Expansions:", s.Expansions},   {"Table size:", s.TableSize},
          {"Item count:", s.ItemCount},    {"Load factor:", s.LoadFactor},
          {"Search cost:", e.SearchCost},  {"Ideal hit:", e.UniformHit},
          {"Ideal miss:", e.UniformMiss}};
}

// The output, written a megabyte at a time as it is made: a large table's
// listing or document is many times the memory of its slots, and held whole
// it ran out of memory and ended the program.
// A stop leaves the rest unwritten.
class ChunkedOut {
 public:
  // Nothing is written on destruction, so the owner has to call Flush after the last piece.
  ChunkedOut(std::ostream &Stream, const std::atomic<bool> *Stop) : Out(Stream), StopAt(Stop) {}
  ChunkedOut &operator+=(std::string_view Text) {
    // Once halted, text is dropped, so callers may go on appending; the long loops test IsHalted
    // just to end sooner.
    if (Halted) return *this;
    Pending.append(Text);
    // The limit of 1,048,576 bytes is tested after the append, so the buffer can pass it by the
    // length of one piece.
    if (Pending.size() >= (std::size_t{1} << 20)) Flush();
    return *this;
  }
  void Flush() {
    // The stop is polled only here, so it takes effect at the next full block or at the final
    // Flush. Once seen it stays in force, and the text still held is discarded rather than
    // written.
    Halted = Halted || Stopped(StopAt);
    if (!Halted) Out << Pending;
    Pending.clear();
  }
  [[nodiscard]] bool IsHalted() const noexcept { return Halted; }

 private:
  std::ostream &Out;
  const std::atomic<bool> *StopAt;
  std::string Pending;
  bool Halted = false;
};

void WriteJsonDocument(ChunkedOut &json, const PageState &State, const HeadlessView &View,
                       const std::string &Created, const std::vector<Done> &Steps) {
  // The table must exist, so this runs only after CreateTable has succeeded.
  const PageTable &table = *State.CurrentTable;
  // The counters are taken once, so the slot array and the listing cover the same number of slots.
  const OAHTCounters c = table.GetStats();
  json += "{\n  \"created\": " + Json(Created) + ",\n  \"slots\": [";
  for (std::uint32_t i = 0; i < c.TableSize && !json.IsHalted(); ++i) {
    const PageSlot &s = table.GetTable()[i];
    json += i == 0 ? "\n" : ",\n";
    json += "    {\"slot\": " + std::to_string(i) + ", \"state\": ";
    // A slot that is not occupied gets no key, home or probes members: a free slot 4 is written as
    // {"slot": 4, "state": "empty"}.
    if (s.State != OAHTSlotState::Occupied) {
      json += s.State == OAHTSlotState::Deleted ? "\"deleted\"}" : "\"empty\"}";
      continue;
    }
    // The home slot is worked out again from the key with the current primary function and table
    // size, whereas "probes" is the number stored in the slot.
    json += "\"occupied\", \"key\": " + Json(s.Key) +
            ", \"home\": " + std::to_string(State.CurrentPrimary(s.Key, c.TableSize));
    // Without a secondary function the "step" member is left out, not written as null or zero.
    if (State.CurrentSecondary != nullptr)
      json += ", \"step\": " +
              std::to_string(ProbeSequence::HashedStep(State.CurrentSecondary, s.Key, c.TableSize));
    json += ", \"probes\": " + std::to_string(s.Probes) + "}";
  }
  json += "\n  ],\n  \"listing\": [";
  for (std::uint32_t i = 0; i < c.TableSize && !json.IsHalted(); ++i)
    json += (i == 0 ? "\n    " : ",\n    ") + Json(page::SlotLine(State, i));
  // The counters are raw JSON numbers; the statistics after them are the page's formatted texts
  // and so are written as strings.
  json += "\n  ],\n  \"counters\": {\"probes\": " + std::to_string(c.Probes) +
          ", \"expansions\": " + std::to_string(c.Expansions) +
          ", \"table_size\": " + std::to_string(c.TableSize) +
          ", \"item_count\": " + std::to_string(c.Count) + "},\n  \"statistics\": {";
  bool first = true;
  for (const auto &[label, value] : StatisticRows(View)) {
    std::string name(label);
    name.pop_back();  // the colon
    json += (first ? "" : ", ") + Json(name) + ": " + Json(value);
    first = false;
  }
  json += "},\n  \"operations\": [";
  for (std::size_t i = 0; i < Steps.size(); ++i) {
    const Done &d = Steps[i];
    json += i == 0 ? "\n" : ",\n";
    json += "    {\"operation\": " + Json(NameOf(d.Operation.Kind)) +
            ", \"key\": " + Json(d.Operation.Key) + ", \"path\": " + JsonList(d.Path) +
            ", \"failed\": " + (d.Error.empty() ? "false" : "true");
    // "note" and "error" are present only when they have text; readers can rely on "failed" being
    // there for each operation.
    if (!d.Note.empty()) json += ", \"note\": " + Json(d.Note);
    if (!d.Error.empty()) json += ", \"error\": " + Json(d.Error);
    json += "}";
  }
  json += Steps.empty() ? "]\n}\n" : "\n  ]\n}\n";
}

}  // namespace

TableCommandOptions ParseTableCommand(std::span<const std::string> Args) {
  TableCommandOptions o;
  // Help is looked for before anything is parsed, so it wins over errors elsewhere on the line:
  // "--size abc --help" prints the help. It is found even where it would stand as an option's
  // value or a key.
  for (const std::string &arg : Args)
    if (arg == "--help" || arg == "-h") o.Help = true;
  if (o.Help) return o;

  // The operation that the following keys belong to. Options do not end it: "add 1 --paths 2" adds
  // both 1 and 2.
  std::optional<TableOperationKind> current;
  // Starts true so that a command line without operations is accepted. It turns false only where
  // current is set, which is why the checks below may dereference current.
  bool currentHasKeys = true;
  // anySecondary is tested as each option is met, so a repeat of the same option is refused too;
  // mark and pack are compared after the loop, so their order does not matter.
  bool anySecondary = false, mark = false, pack = false;
  for (std::size_t i = 0; i < Args.size(); ++i) {
    const std::string &arg = Args[i];
    // A single dash does not make an option, so a negative number such as -5 is read as a key, and
    // so is a bare "--".
    if (arg.size() > 2 && arg[0] == '-' && arg[1] == '-') {
      const std::size_t equals = arg.find('=');
      const std::string name = arg.substr(0, equals);
      // Accepts "--size=11" and "--size 11". The second form takes the next argument whatever it
      // looks like and moves i past it, so this must be called no more than once per option.
      const auto value = [&]() -> std::string {
        if (equals != std::string::npos) return arg.substr(equals + 1);
        if (i + 1 >= Args.size()) Usage("option '" + name + "' needs a value");
        return Args[++i];
      };
      // Refuses a value on a plain switch, such as "--pack=1".
      const auto flag = [&] {
        if (equals != std::string::npos) Usage("option '" + name + "' takes no value");
      };
      if (name == "--size") {
        // The text itself is kept because the page reads its settings as text; the parse is only a
        // check, made here so that the message can name the option.
        o.Size = value();
        try {
          static_cast<void>(ParseTableSize(o.Size));
        } catch (const ConversionError &e) {
          BadValue(name, o.Size, e.what());
        } catch (const OAHashTableException &e) {
          BadValue(name, o.Size, e.what());
        }
      } else if (name == "--max-load" || name == "--growth") {
        // Only the conversion to a number is checked here. A value the table refuses as an invalid
        // setting comes out of RunTable, also with status 2.
        std::string &target = name == "--max-load" ? o.MaxLoad : o.Growth;
        target = value();
        try {
          static_cast<void>(StrToFloat(target));
        } catch (const ConversionError &e) {
          BadValue(name, target, e.what());
        }
      } else if (name == "--primary") {
        const std::string v = value();
        // The search starts past the entries that cannot be primary functions, and a result equal
        // to HashCatalogueSize means no match.
        o.Primary = FindCatalogueEntry(v, FirstPrimaryEntry);
        if (o.Primary == HashCatalogueSize)
          BadValue(name, v, "no such primary hash function (see slotwise-cli --help).");
        // A named function replaces a formula given earlier on the line.
        o.PrimaryFormula.clear();
      } else if (name == "--primary-formula" || name == "--secondary-formula") {
        const bool primary = name == "--primary-formula";
        std::string v = value();
        try {
          static_cast<void>(Formula::Parse(v));
        } catch (const FormulaError &e) {
          BadValue(name, v, e.what());
        }
        // An empty formula must not get through: the view would read it as no formula given.
        if (v.empty()) BadValue(name, v, "the formula is empty.");
        if (!primary) {
          if (anySecondary) Usage(OneProbing);
          anySecondary = true;
        }
        (primary ? o.PrimaryFormula : o.SecondaryFormula) = std::move(v);
      } else if (name == "--secondary") {
        const std::string v = value();
        if (anySecondary) Usage(OneProbing);
        anySecondary = true;
        // The search starts at entry 0, which PackSelected counts as no step function. Naming it
        // still uses up the one probing option allowed.
        o.Secondary = FindCatalogueEntry(v, 0);
        if (o.Secondary == HashCatalogueSize)
          BadValue(name, v, "no such secondary hash function (see slotwise-cli --help).");
      } else if (name == "--mark" || name == "--pack") {
        flag();
        (name == "--mark" ? mark : pack) = true;
        // False after --mark and unset after neither, which leaves the choice to PackSelected.
        o.Pack = name == "--pack";
      } else if (name == "--quadratic") {
        flag();
        if (anySecondary) Usage(OneProbing);
        anySecondary = true;
        o.Quadratic = true;
      } else if (name == "--robin-hood") {
        flag();
        o.RobinHood = true;
      } else if (name == "--paths") {
        flag();
        o.Paths = true;
      } else if (name == "--format") {
        const std::string v = value();
        if (v == "json") {
          o.Json = true;
        } else if (v == "text") {
          o.Json = false;
        } else {
          BadValue(name, v, "the format must be text or json.");
        }
      } else {
        Usage("unknown option '" + name + "' for table");
      }
      continue;
    }
    if (const auto kind = OperationNamed(arg)) {
      // Two operation words in a row, as in "add find 3", end here: the first has no key.
      if (!currentHasKeys) Usage(std::string(NameOf(*current)) + " needs at least one KEY");
      current = kind;
      currentHasKeys = false;
      continue;
    }
    if (!current)
      Usage("key '" + arg + "' comes before any operation (add, delete or find)");
    // Each key becomes an operation of its own, so "add 1 2" is two adds that can fail separately.
    o.Operations.push_back({*current, arg});
    currentHasKeys = true;
  }
  // The same check for the last operation word, which no later word has tested.
  if (!currentHasKeys) Usage(std::string(NameOf(*current)) + " needs at least one KEY");
  if (mark && pack) Usage("give one of --mark and --pack");
  return o;
}

// The option names, defaults and statuses are written out by hand, so a change to the parser or to
// RunTable needs one here as well.
std::string TableHelpText() {
  return "Usage: slotwise-cli table [--size N] [--max-load X] [--growth X]\n"
         "                          [--primary NAME | --primary-formula F]\n"
         "                          [--secondary NAME | --secondary-formula F | --quadratic]\n"
         "                          [--robin-hood] [--mark | --pack] [--paths]\n"
         "                          [--format text|json]\n"
         "                          [add KEY... | delete KEY... | find KEY...]...\n"
         "\n"
         "Builds the interactive page's table, runs the operations in order and prints\n"
         "the listing and the statistics as the window shows them.\n"
         "\n"
         "Options:\n"
         "  --size N               initial table size, rounded up to a prime (default 5)\n"
         "  --max-load X           maximum load factor (default 0.750)\n"
         "  --growth X             growth factor (default 2.00)\n"
         "  --primary NAME         primary hash function (default Simple)\n"
         "  --primary-formula F    a formula in k and m as the primary function, reduced\n"
         "                         mod m, such as \"k mod m\"\n"
         "  --secondary NAME       step function of double hashing (default \"None\n"
         "                         (Linear probing)\"): its value for m - 1, plus 1\n"
         "  --secondary-formula F  a formula giving the step itself, from 1 to m - 1,\n"
         "                         such as \"7 - (k mod 7)\"\n"
         "  --quadratic            quadratic probing: home + i^2 (no secondary function)\n"
         "  --robin-hood           Robin Hood insertion\n"
         "  --mark, --pack         deletion policy (default: Pack with linear probing,\n"
         "                         else Mark: double hashing and quadratic probing\n"
         "                         never pack)\n"
         "  --paths                each operation's probe path as it happens\n"
         "  --format F             text (default) or json: slots, counters, statistics\n"
         "                         and each operation's path\n"
         "\n"
         "Formulas: integers, k, m, + - * div mod and parentheses; mod is the remainder\n"
         "from 0 to |b| - 1; 64-bit arithmetic, an overflow is an error. Keys are read\n"
         "as integers, as \"Reflexive\" reads them.\n"
         "\n"
         "A failed operation prints the window's error message and the run goes on.\n"
         "Exit status: 0 success, 1 an operation failed, 2 usage error.\n"
         "Ctrl+C ends the run with 130, leaving out what is not yet written.\n";
}

namespace {

// A usage error's message and hint; 2, the status it ends with.
int UsageFailure(std::ostream &Err, const std::string &Message) {
  // The message can quote an argument, so it goes through MessageText before it reaches the
  // terminal.
  const std::string program(CliProgramName);
  Err << program << ": table: " << MessageText(Message) << "\nTry '" << program
      << " table --help' for more information.\n";
  return 2;
}

// The table made and the operations run; 2 for settings the table refuses.
int RunTable(const TableCommandOptions &options, std::ostream &Out, std::ostream &Err,
             const std::atomic<bool> *Stop) {
  const std::string program(CliProgramName);
  const auto usage = [&](const std::string &Message) { return UsageFailure(Err, Message); };
  PageState state;
  HeadlessView view(options);
  // Settings the table refuses are a usage error: nothing has run yet.
  try {
    // Must come first: it fills the state that the operations and the output read, and it shows
    // the text saved as created below.
    page::CreateTable(state, view);
  } catch (const ConversionError &e) {
    return usage(e.what());
  } catch (const FormulaError &e) {
    return usage(e.what());
  } catch (const OAHashTableException &e) {
    // Only refused settings count as a usage error; other table errors end with 1, and an
    // exception of another type passes on to RunTableCommand.
    if (e.code() == OAHTErrorCode::InvalidSettings) return usage(e.what());
    Err << program << ": table: " << MessageText(e.what()) << '\n';
    return 1;
  }
  // Copied now, because ClearShown empties the view's text before the first operation.
  const std::string created = view.Operation;

  // Collects the operation lines until the run has ended, so a stop between operations returns
  // with nothing written.
  std::string text;
  if (options.Paths) text += created + '\n';
  std::vector<Done> steps;
  bool failed = false;
  for (const TableOperation &op : options.Operations) {
    if (Stopped(Stop)) return ExitStopped;
    view.ClearShown();
    view.Key = op.Key;
    // The window offers no deletion while Pack is chosen for double hashing.
    const bool refused = op.Kind == TableOperationKind::Delete && view.PackSelected() &&
                         state.CurrentTable->GetSettings().Policy != DeletionPolicy::Pack;
    // The page is not called at all in this case. The error is put in by hand so that it is
    // reported and counted like one of the page's own. It arises when Pack is asked for but the
    // table was made with another policy.
    if (refused) {
      view.Errors.emplace_back(
          "Pack deletion works only with linear probing without a step or squares: give --mark.");
    } else {
      switch (op.Kind) {
        case TableOperationKind::Add:
          page::AddKey(state, view);
          break;
        case TableOperationKind::Delete:
          page::DeleteKey(state, view);
          break;
        case TableOperationKind::Find:
          page::FindKey(state, view);
          break;
      }
    }
    // A refused deletion made no probes, so it gets this empty path rather than the one the
    // previous operation left in the state.
    static const std::vector<std::uint32_t> none;
    const std::vector<std::uint32_t> &path = refused ? none : state.LastProbePath;
    // Only the document keeps each operation's path: on a long cluster the
    // paths of many adds took memory by their square, for nothing in text.
    Done done{op, options.Json ? path : none, view.Operation, {}};
    // Several errors from one operation become a single sentence run, separated by spaces.
    for (const std::string &error : view.Errors) {
      if (!done.Error.empty()) done.Error += ' ';
      done.Error += OneLine(error);
    }
    std::string head(NameOf(op.Kind));
    head.append(1, ' ').append(MessageText(op.Key)).append(": ");
    if (options.Paths && !options.Json) text += head + PathText(path) + '\n';
    if (!done.Error.empty()) {
      // A failure is only remembered: the remaining operations still run, the output is written in
      // full, and the status is 1 at the end.
      failed = true;
      if (!options.Json) text += head + MessageText(done.Error) + '\n';
    }
    // Moves the record away, so this has to stay after the last use of done.
    if (options.Json) steps.push_back(std::move(done));
  }

  errno = 0;  // what a failed write leaves names the cause
  // From here on a stop can leave part of the output written, and the run then ends with
  // ExitStopped.
  ChunkedOut out(Out, Stop);
  if (options.Json) {
    WriteJsonDocument(out, state, view, created, steps);
  } else {
    out += text;
    const std::size_t lines = page::ListingLineCount(state);
    // The keys as the op lines show them: one line each, no escape sequence.
    for (std::size_t i = 0; i < lines && !out.IsHalted(); ++i) {
      const std::string line = page::SlotLine(state, i);
      const bool plain = std::all_of(line.begin(), line.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
      });
      // A line made only of bytes 0x20 to 0x7E goes out unchanged; one other byte, such as a tab
      // in a key, sends the whole line through MessageText.
      out += plain ? line : MessageText(line);
      out += "\n";
    }
    for (const auto &[label, value] : StatisticRows(view))
      out += std::string(label) + ' ' + value + '\n';
  }
  // Writes the last partial block and polls the stop once more, so it has to come before the
  // IsHalted test.
  out.Flush();
  if (out.IsHalted()) return ExitStopped;
  // Pushes out what the stream itself still buffers, so that a failed write shows in the stream's
  // state before the status is chosen.
  Out.flush();
  // A status of 1 covers both a failed operation and a failed write; RunTableCommand tells them
  // apart by testing Out.
  return failed || !Out ? 1 : 0;
}

}  // namespace

int RunTableCommand(std::span<const std::string> Args, std::ostream &Out, std::ostream &Err,
                    const std::atomic<bool> *Stop) {
  const std::string program(CliProgramName);
  const auto usage = [&](const std::string &Message) { return UsageFailure(Err, Message); };
  TableCommandOptions options;
  try {
    // Parsing has its own try block so that a usage error gets the hint and status 2, apart from
    // the failures of a run.
    options = ParseTableCommand(Args);
  } catch (const UsageError &e) {
    return usage(e.what());
  }
  try {
    if (options.Help) {
      errno = 0;  // what a failed write leaves names the cause
      Out << TableHelpText();
      Out.flush();
    } else {
      const int status = RunTable(options, Out, Err, Stop);
      // A write that Ctrl+C interrupted fails as well.
      if (status != 1 || Out) return status;
      // Reached only with status 1 and a stream that has gone bad. A stop explains the failed
      // write and gives 130; otherwise control falls through to the output failure message below.
      if (Stopped(Stop)) return ExitStopped;
    }
  } catch (const std::bad_alloc &) {
    // Caught ahead of std::exception, from which it derives, so that lack of memory gets a plain
    // sentence in place of the library's own text.
    Err << program << ": table: not enough memory for this run\n";
    return 1;
  } catch (const std::exception &e) {
    Err << program << ": table: " << MessageText(e.what()) << '\n';
    return 1;
  }
  // Help and table runs meet here when standard output failed, so a truncated result does not end
  // with status 0.
  if (!Out) {
    Err << program << ": table: " << OutputFailure(errno) << '\n';
    return 1;
  }
  return 0;
}
