// Prints what the interactive page shows after each operation of a script
// read from standard input, one JSON object a line, so that the browser
// tests can hold the web page to the native page logic.
//
//   set NAME VALUE   a control's value: initialTableSize, maxLoadFactor,
//                    growthFactor, primary, secondary (names as listed),
//                    pack, quadratic, robinHood, stepThrough, highlightKey
//                    (0/1), key
//   op NAME          createTable, clearTable, addKey, findKey, deleteKey,
//                    stepBack, stepForward, stepEnd
//   op inks          the inks for the grounds set as ground, text and
//                    highlight ("rgb(r, g, b)"), on a map of mapWidth x
//                    mapHeight pixels (400 x 100 unless set)
//
// Each object has the readouts by their element ids, the error text (the
// message an error box would show; "" for none) and every listing line; the
// one of "inks" has the listing's inks, the path's and every map cell's
// rectangle and colour, as the window picks them for such a palette.

#include "core/ErrorText.h"
#include "core/HashFunctions.h"
#include "core/OAHashTable.h"
#include "page/Inks.h"
#include "page/PageOperations.h"
#include "page/PageText.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The controls as values; every shown text recorded by name.
class RecordingView final : public PageView {
 public:
  // Values are kept as the text a script writes and turned into numbers or positions only in the
  // getters below. A setting the script never touches keeps the value given here.
  std::map<std::string, std::string> Controls{{"initialTableSize", "5"},
                                              {"maxLoadFactor", "0.750"},
                                              {"growthFactor", "2.00"},
                                              {"primary", "Simple"},
                                              {"secondary", "None (Linear probing)"},
                                              {"pack", "1"},
                                              {"quadratic", "0"},
                                              {"robinHood", "0"},
                                              {"stepThrough", "0"},
                                              {"highlightKey", "1"},
                                              {"key", "101001"},
                                              {"ground", "rgb(255, 255, 255)"},
                                              {"text", "rgb(0, 0, 0)"},
                                              {"highlight", "rgb(0, 84, 166)"},
                                              {"mapWidth", "400"},
                                              {"mapHeight", "100"}};
  // Filled by the Show functions and never emptied between operations, so each printed object
  // repeats the last text of every id written so far. As a map it also fixes the printing order:
  // ids come out sorted, whatever order the page logic wrote them in.
  std::map<std::string, std::string> Shown;
  std::string Error;
  std::vector<std::string> Palette;
  // An index into Palette, or empty when nothing is chosen. It answers for both the selection and
  // the current item, so the two cannot differ here.
  std::optional<std::size_t> PaletteAt;

  // List position of a function name in the list that starts at catalogue entry First.
  int Position(const std::string &Name, std::size_t First) const {
    // The result counts from First, not from the start of the catalogue: with First at 2, a name
    // found at entry 5 is at position 3.
    for (std::size_t e = First; e < ClassicCatalogueSize; ++e)
      if (Name == HashCatalogue[e].Name) return static_cast<int>(e - First);
    // A name that is not in the range ends up here, as main stores the names of functions without
    // checking them.
    return -1;
  }

  std::string InitialTableSizeText() override { return Controls["initialTableSize"]; }
  std::string MaxLoadFactorText() override { return Controls["maxLoadFactor"]; }
  std::string GrowthFactorText() override { return Controls["growthFactor"]; }
  // The two lists start at different entries, the same ones PrimaryNames and SecondaryNames use
  // for the web page, so one function can have a different position in each.
  int PrimaryHashPosition() override { return Position(Controls["primary"], FirstPrimaryEntry); }
  int SecondaryHashPosition() override { return Position(Controls["secondary"], 0); }
  // Only the exact text "1" counts as ticked, here and for the other boxes; "true" reads as not
  // ticked.
  bool PackSelected() override { return Controls["pack"] == "1"; }
  bool QuadraticTicked() override { return Controls["quadratic"] == "1"; }
  bool RobinHoodTicked() override { return Controls["robinHood"] == "1"; }
  std::string FillLoadText() override { return {}; }
  bool HighlightKeyTicked() override { return Controls["highlightKey"] == "1"; }
  bool SequentialKeysTicked() override { return false; }
  void EnableControls(PageControls, bool) override {}
  void ShowStatistics(const StatisticsTexts &T) override {
    // The keys are the ones Shown in Bindings.cpp gives the web page, so the two outputs can be
    // compared id by id; a key renamed here has to be renamed there too.
    Shown["probes"] = T.Probes;
    Shown["aveProbes"] = T.AveProbes;
    Shown["expansions"] = T.Expansions;
    Shown["tableSizeOut"] = T.TableSize;
    Shown["itemCount"] = T.ItemCount;
    Shown["loadFactor"] = T.LoadFactor;
  }
  void ShowExpectations(const ExpectationTexts &T) override {
    Shown["searchCost"] = T.SearchCost;
    Shown["uniformHit"] = T.UniformHit;
    Shown["uniformMiss"] = T.UniformMiss;
  }
  void ShowIdealTip(const std::string &) override {}
  void ShowProbePath(const std::string &Text, const std::vector<std::uint32_t> &) override {
    Shown["probePath"] = Text;
  }
  void SetLoadBar(std::uint32_t, std::uint32_t) override {}
  void SetKeyHashText(const std::string &Text) override { Shown["keyHash"] = Text; }
  void ShowOperation(const std::string &Text) override { Shown["status"] = Text; }
  void ShowSettingsNote(const std::string &) override {}
  std::string KeyText() override { return Controls["key"]; }
  // Written back into the controls, so a key the page logic puts in the box is what the next
  // operation reads, until the script sets another.
  void SetKeyText(const std::string &Text) override { Controls["key"] = Text; }
  void ResetListing() override {}
  std::vector<std::size_t> SelectedLines() override { return {}; }
  std::optional<std::size_t> CurrentLine() override { return std::nullopt; }
  void HighlightLine(std::size_t) override {}
  void GoToLine(std::size_t) override {}
  MapBand SlotMapBand() override {
    // std::stoi throws on text that is not a number; main lets only one to five digits through for
    // these two names, so the values stay within 0 to 99999.
    return {std::stoi(Controls["mapWidth"]), std::stoi(Controls["mapHeight"])};
  }
  void ShowSlotMap(const page::SlotMap &) override {}
  void ShowSlotMapCells(const page::SlotMap &, const std::vector<std::uint32_t> &) override {}
  bool AnimateProbesTicked() override { return false; }
  void AnimateProbePath(const std::vector<std::uint32_t> &) override {}
  bool StepThroughTicked() override { return Controls["stepThrough"] == "1"; }
  void ShowStep(const StepShown &Step) override { Shown["step"] = Step.Caption; }
  void PlaySteps() override {}
  std::size_t PaletteCount() override { return Palette.size(); }
  std::string PaletteText(std::size_t P) override { return P < Palette.size() ? Palette[P] : ""; }
  std::vector<std::size_t> PaletteSelection() override {
    return PaletteAt ? std::vector<std::size_t>{*PaletteAt} : std::vector<std::size_t>{};
  }
  std::optional<std::size_t> PaletteCurrent() override { return PaletteAt; }
  void SetPalette(const std::vector<std::string> &Keys) override {
    Palette = Keys;
    // The index belonged to the old list and would point at an unrelated key in the new one.
    PaletteAt.reset();
  }
  void InsertPaletteItem(std::size_t P, const std::string &Key) override {
    // P may equal the number of items, which appends; anything larger would be outside the vector.
    Palette.insert(Palette.begin() + static_cast<std::ptrdiff_t>(P), Key);
  }
  void RemovePaletteItem(std::size_t P) override {
    Palette.erase(Palette.begin() + static_cast<std::ptrdiff_t>(P));
    // With three keys and index 2 chosen, a removal leaves two keys and index 2 past the end, so
    // the choice is dropped.
    if (PaletteAt && *PaletteAt >= Palette.size()) PaletteAt.reset();
  }
  void SelectOnlyPaletteItem(std::size_t P) override { PaletteAt = P; }
  void FocusPalette() override {}
  void BeginBusy(const std::string &) override {}
  void EndBusy() noexcept override {}
  void ShowError(const std::string &, const std::string &Text) override {
    Error += (Error.empty() ? "" : "\n") + Text;
  }
  void ProcessEvents() override {}
};

std::string Json(const std::string &Text) {
  std::string out = "\"";
  for (const char c : Text) {
    // Where char is signed, the bytes of a UTF-8 sequence are negative and would pass for control
    // characters below; as unsigned they are 0x80 or more and are copied unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + '"';
}

// "rgb(r, g, b)", as a browser's computed style writes a colour.
page::Rgb Colour(const std::string &Text) {
  int r = -1, g = -1, b = -1;
  // The range is checked before the casts below, which would otherwise wrap: 256 would become 0. A
  // text such as "rgba(0, 0, 0, 0)" fails at the "a", gives no numbers and is refused.
  if (std::sscanf(Text.c_str(), "rgb(%d, %d, %d)", &r, &g, &b) != 3 || r < 0 || r > 255 || g < 0 ||
      g > 255 || b < 0 || b > 255)
    throw std::invalid_argument("not a colour: '" + Text + "'");
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

std::string Css(page::Rgb C) {
  // The result already has its quotes, so callers put it into the output as it is.
  return Json("rgb(" + std::to_string(C.R) + ", " + std::to_string(C.G) + ", " +
              std::to_string(C.B) + ")");
}

// The inks the window would take from a palette of these grounds.
// Printed whole or not at all.
void PrintInks(PageState &State, RecordingView &View) {
  const page::Rgb ground = Colour(View.Controls["ground"]);
  const page::PaletteKind kind = page::KindOf(ground, Colour(View.Controls["text"]));
  const page::Rgb highlight = Colour(View.Controls["highlight"]);
  // Everything is collected here first and reaches standard output in one piece at the end, so an
  // exception halfway leaves no broken line for the reader.
  std::ostringstream out;
  out << "{\"op\": \"inks\", \"dark\": " << (kind == page::PaletteKind::Dark ? "true" : "false")
            << ", \"probes\": [";
  const auto probes = page::ProbeInksFor(kind, ground);
  for (std::size_t i = 0; i < probes.size(); ++i) out << (i ? ", " : "") << Css(probes[i]);
  out << "], \"selected\": " << Css(page::SelectedInkFor(kind, highlight))
            << ", \"path\": " << Css(page::PathInkFor(kind, ground)) << ", \"cells\": [";
  // Has to come before State.Map is read below. The view ignores the map it is handed, so the
  // cells are taken from the state instead.
  page::ShowSlotMap(State, View);
  const page::MapInks inks = page::MapInksFor(kind, ground);
  const page::SlotMap &map = State.Map;
  for (std::uint32_t c = 0; c < map.CellCount(); ++c) {
    const page::CellRect r = map.RectOf(c);
    // A cell is one array of x, y, width, height and colour, such as [0, 0, 4, 4, "rgb(1, 2, 3)"].
    out << (c ? ", " : "") << "[" << r.X << ", " << r.Y << ", " << r.Width << ", " << r.Height
              << ", " << Css(page::CellColour(map.Cell(c), map.SlotsIn(c), inks)) << "]";
  }
  out << "]}\n";
  std::cout << out.str();
}

}  // namespace

int main() {
  // One state and one view serve the whole script, so each operation works on the table the
  // earlier ones left.
  PageState state;
  RecordingView view;
  page::InitPageTexts(view);
  page::FillKeyPalette(view);
  // "inks" is not in this table, because it prints an object of another shape; the loop handles it
  // before looking here.
  const std::map<std::string, void (*)(PageState &, PageView &)> operations{
      {"createTable", page::CreateTable}, {"clearTable", page::ClearTable},
      {"addKey", page::AddKey},           {"findKey", page::FindKey},
      {"deleteKey", page::DeleteKey},     {"stepBack", page::StepBack},
      {"stepForward", page::StepForward}, {"stepEnd", page::StepEnd}};
  std::string line;
  // Becomes 2 once a line is refused or the inks fail, while the rest of the script still runs. An
  // error the page itself shows is an expected result and leaves it at 0.
  int status = 0;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    const std::size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (verb == "set") {
      const std::size_t gap = rest.find(' ');
      const std::string name = rest.substr(0, gap);
      // Everything after the second space belongs to the value, so "set secondary None (Linear
      // probing)" keeps the whole name. Without a value, "set key" empties the key box.
      const std::string value = gap == std::string::npos ? "" : rest.substr(gap + 1);
      // A refused size leaves the earlier one in force. "100000" is too long and "-1" has a
      // character that is no digit.
      if ((name == "mapWidth" || name == "mapHeight") &&
          (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos)) {
        std::cerr << "slotwise_web_expected: " << name << " must be a whole number of pixels, not '"
                  << value << "'\n";
        status = 2;
        continue;
      }
      view.Controls[name] = value;
      continue;
    }
    if (verb == "op" && rest == "inks") {
      try {
        PrintInks(state, view);
      } catch (const std::exception &e) {
        // Unlike a failed operation, failed inks give no object at all, only this message and the
        // exit status.
        std::cerr << "slotwise_web_expected: " << e.what() << "\n";
        status = 2;
      }
      continue;
    }
    const auto op = operations.find(rest);
    if (verb != "op" || op == operations.end()) {
      std::cerr << "slotwise_web_expected: unknown line '" << line << "'\n";
      status = 2;
      continue;
    }
    view.Error.clear();
    try {
      op->second(state, view);
    } catch (...) {
      // Replaces whatever ShowError had gathered. The object is still printed below, so each known
      // operation yields exactly one line, failed or not.
      view.Error = CurrentErrorText();
    }
    std::cout << "{\"op\": " << Json(rest) << ", \"error\": " << Json(view.Error);
    for (const auto &[id, text] : view.Shown) std::cout << ", " << Json(id) << ": " << Json(text);
    std::cout << ", \"lines\": [";
    // The listing is read from the state after the operation, as the view's own listing functions
    // do nothing; all of its lines are printed every time.
    for (std::size_t i = 0; i < page::ListingLineCount(state); ++i)
      std::cout << (i ? ", " : "") << Json(page::ListingLine(state, i));
    std::cout << "]}\n";
  }
  return status;
}
