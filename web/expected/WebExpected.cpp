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
//
// Each object has the readouts by their element ids, the error text (the
// message an error box would show; "" for none) and every listing line.

#include "core/ErrorText.h"
#include "core/HashFunctions.h"
#include "core/OAHashTable.h"
#include "page/PageOperations.h"
#include "page/PageText.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

// The controls as values; every shown text recorded by name.
class RecordingView final : public PageView {
 public:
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
                                              {"key", "101001"}};
  std::map<std::string, std::string> Shown;
  std::string Error;
  std::vector<std::string> Palette;
  std::optional<std::size_t> PaletteAt;

  // List position of a function name in the list that starts at catalogue entry First.
  int Position(const std::string &Name, std::size_t First) const {
    for (std::size_t e = First; e < ClassicCatalogueSize; ++e)
      if (Name == HashCatalogue[e].Name) return static_cast<int>(e - First);
    return -1;
  }

  std::string InitialTableSizeText() override { return Controls["initialTableSize"]; }
  std::string MaxLoadFactorText() override { return Controls["maxLoadFactor"]; }
  std::string GrowthFactorText() override { return Controls["growthFactor"]; }
  int PrimaryHashPosition() override { return Position(Controls["primary"], FirstPrimaryEntry); }
  int SecondaryHashPosition() override { return Position(Controls["secondary"], 0); }
  bool PackSelected() override { return Controls["pack"] == "1"; }
  bool QuadraticTicked() override { return Controls["quadratic"] == "1"; }
  bool RobinHoodTicked() override { return Controls["robinHood"] == "1"; }
  std::string FillLoadText() override { return {}; }
  bool HighlightKeyTicked() override { return Controls["highlightKey"] == "1"; }
  bool SequentialKeysTicked() override { return false; }
  void EnableControls(PageControls, bool) override {}
  void ShowStatistics(const StatisticsTexts &T) override {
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
  void SetKeyText(const std::string &Text) override { Controls["key"] = Text; }
  void ResetListing() override {}
  std::vector<std::size_t> SelectedLines() override { return {}; }
  std::optional<std::size_t> CurrentLine() override { return std::nullopt; }
  void HighlightLine(std::size_t) override {}
  void GoToLine(std::size_t) override {}
  MapBand SlotMapBand() override { return {400, 100}; }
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
    PaletteAt.reset();
  }
  void InsertPaletteItem(std::size_t P, const std::string &Key) override {
    Palette.insert(Palette.begin() + static_cast<std::ptrdiff_t>(P), Key);
  }
  void RemovePaletteItem(std::size_t P) override {
    Palette.erase(Palette.begin() + static_cast<std::ptrdiff_t>(P));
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

}  // namespace

int main() {
  PageState state;
  RecordingView view;
  page::InitPageTexts(view);
  page::FillKeyPalette(view);
  const std::map<std::string, void (*)(PageState &, PageView &)> operations{
      {"createTable", page::CreateTable}, {"clearTable", page::ClearTable},
      {"addKey", page::AddKey},           {"findKey", page::FindKey},
      {"deleteKey", page::DeleteKey},     {"stepBack", page::StepBack},
      {"stepForward", page::StepForward}, {"stepEnd", page::StepEnd}};
  std::string line;
  int status = 0;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    const std::size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (verb == "set") {
      const std::size_t gap = rest.find(' ');
      view.Controls[rest.substr(0, gap)] = gap == std::string::npos ? "" : rest.substr(gap + 1);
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
      view.Error = CurrentErrorText();
    }
    std::cout << "{\"op\": " << Json(rest) << ", \"error\": " << Json(view.Error);
    for (const auto &[id, text] : view.Shown) std::cout << ", " << Json(id) << ": " << Json(text);
    std::cout << ", \"lines\": [";
    for (std::size_t i = 0; i < page::ListingLineCount(state); ++i)
      std::cout << (i ? ", " : "") << Json(page::ListingLine(state, i));
    std::cout << "]}\n";
  }
  return status;
}
