#pragma once
// A PageView over plain containers that logs every call that changes the window,
// and a fixture holding one page with it.

#include "page/PageOperations.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class FakePageView : public PageView {
 public:
  // Settings as the window would offer them at start.
  std::string SizeText = "5", MaxLoadText = "0.750", GrowthText = "2.00";
  int Primary = 2;  // "Simple"
  int Secondary = 0;
  bool Pack = true, Highlight = true, Sequential = false;
  bool Quadratic = false, RobinHood = false;
  std::string Key = "101001";

  std::map<PageControls, bool> Enabled;
  StatisticsTexts Statistics;
  ExpectationTexts Expectations;
  std::string IdealTip;  // the tooltip of the ideal rows
  std::string ProbePath;
  std::vector<std::uint32_t> FramedSlots;
  std::uint32_t BarMaximum = 0, BarPosition = 0;
  std::string KeyHash;
  std::string Operation;         // the status bar's sentence
  std::string OperationAtError;  // that sentence when the last error box came up
  std::string SettingsNote;
  std::set<std::size_t> SelectedListing;
  std::optional<std::size_t> CurrentListing;
  std::vector<std::string> Palette;
  std::set<std::size_t> PaletteSelected;
  std::optional<std::size_t> PaletteCurrentItem;
  MapBand Band{200, 32};
  // The cells as the window would draw them: all of them on ShowSlotMap, the
  // named ones on ShowSlotMapCells. Map calls stay out of Log.
  std::vector<page::MapCell> DrawnCells;
  int MapRebuildsShown = 0;
  bool AnimateTicked = false;
  bool StepThrough = false;
  StepShown Shown;  // the last step shown
  std::string FillLoad = "0.50";
  std::vector<std::vector<std::uint32_t>> Animations;
  std::vector<std::string> Errors;  // title, a bar, then the text
  std::vector<std::string> Log;     // calls in order
  // Runs inside ProcessEvents (and ShowError, whose real box runs an event
  // loop): the place where the window would run another handler.
  std::function<void()> OnEvents;

  std::string InitialTableSizeText() override { return SizeText; }
  std::string MaxLoadFactorText() override { return MaxLoadText; }
  std::string GrowthFactorText() override { return GrowthText; }
  int PrimaryHashPosition() override { return Primary; }
  int SecondaryHashPosition() override { return Secondary; }
  bool PackSelected() override { return Pack; }
  bool QuadraticTicked() override { return Quadratic; }
  bool RobinHoodTicked() override { return RobinHood; }
  bool HighlightKeyTicked() override { return Highlight; }
  bool SequentialKeysTicked() override { return Sequential; }
  std::string FillLoadText() override { return FillLoad; }

  void EnableControls(PageControls Group, bool On) override {
    Enabled[Group] = On;
    static const char *const names[] = {"LeftPanel", "CreateButton", "TableTools", "Deletion"};
    Log.push_back(std::string("Enable ") + names[static_cast<int>(Group)] + (On ? " on" : " off"));
  }
  void ShowStatistics(const StatisticsTexts &Texts) override {
    Statistics = Texts;
    Log.push_back("Statistics");
  }
  void ShowExpectations(const ExpectationTexts &Texts) override {
    Expectations = Texts;
    Log.push_back("Expectations");
  }
  void ShowIdealTip(const std::string &Tip) override { IdealTip = Tip; }
  void ShowProbePath(const std::string &Text, const std::vector<std::uint32_t> &Slots) override {
    ProbePath = Text;
    FramedSlots = Slots;
    Log.push_back("ProbePath");
  }
  void SetLoadBar(std::uint32_t Maximum, std::uint32_t Position) override {
    BarMaximum = Maximum;
    BarPosition = Position;
    Log.push_back("LoadBar");
  }
  void SetKeyHashText(const std::string &Text) override {
    KeyHash = Text;
    Log.push_back("KeyHash");
  }
  void ShowOperation(const std::string &Text) override { Operation = Text; }
  void ShowSettingsNote(const std::string &Text) override { SettingsNote = Text; }
  std::string KeyText() override { return Key; }
  void SetKeyText(const std::string &Text) override { Key = Text; }

  void ResetListing() override {  // a model reset loses selection and current line
    SelectedListing.clear();
    CurrentListing.reset();
    Log.push_back("ResetListing");
  }
  std::vector<std::size_t> SelectedLines() override {
    return {SelectedListing.begin(), SelectedListing.end()};
  }
  std::optional<std::size_t> CurrentLine() override { return CurrentListing; }
  void HighlightLine(std::size_t Line) override {
    SelectedListing.insert(Line);
    CurrentListing = Line;
    Log.push_back("Highlight " + std::to_string(Line));
  }
  void GoToLine(std::size_t Line) override {
    CurrentListing = Line;
    Log.push_back("GoTo " + std::to_string(Line));
  }

  MapBand SlotMapBand() override { return Band; }
  void ShowSlotMap(const page::SlotMap &Map) override {
    DrawnCells.clear();
    for (std::uint32_t i = 0; i < Map.CellCount(); ++i) DrawnCells.push_back(Map.Cell(i));
    ++MapRebuildsShown;
  }
  void ShowSlotMapCells(const page::SlotMap &Map,
                        const std::vector<std::uint32_t> &Cells) override {
    for (const std::uint32_t i : Cells) DrawnCells.at(i) = Map.Cell(i);
  }

  bool AnimateProbesTicked() override { return AnimateTicked; }
  bool StepThroughTicked() override { return StepThrough; }
  void ShowStep(const StepShown &Step) override {
    Shown = Step;
    Log.push_back("ShowStep");
  }
  void PlaySteps() override { Log.push_back("PlaySteps"); }
  void AnimateProbePath(const std::vector<std::uint32_t> &Slots) override {
    Animations.push_back(Slots);
    Log.push_back("Animate");
  }

  std::size_t PaletteCount() override { return Palette.size(); }
  std::string PaletteText(std::size_t Position) override { return Palette.at(Position); }
  std::vector<std::size_t> PaletteSelection() override {
    return {PaletteSelected.begin(), PaletteSelected.end()};
  }
  std::optional<std::size_t> PaletteCurrent() override { return PaletteCurrentItem; }
  void SetPalette(const std::vector<std::string> &Keys) override {
    Palette = Keys;
    PaletteSelected.clear();
    PaletteCurrentItem.reset();
    Log.push_back("SetPalette");
  }
  void InsertPaletteItem(std::size_t Position, const std::string &K) override {
    Palette.insert(Palette.begin() + static_cast<std::ptrdiff_t>(Position), K);
    ShiftPalette(Position, +1);
    Log.push_back("InsertPalette " + K);
  }
  void RemovePaletteItem(std::size_t Position) override {
    Palette.erase(Palette.begin() + static_cast<std::ptrdiff_t>(Position));
    PaletteSelected.erase(Position);
    if (PaletteCurrentItem == Position) PaletteCurrentItem.reset();
    ShiftPalette(Position + 1, -1);
    Log.push_back("RemovePalette " + std::to_string(Position));
  }
  void SelectOnlyPaletteItem(std::size_t Position) override {
    PaletteSelected = {Position};
    PaletteCurrentItem = Position;
    Log.push_back("SelectPalette " + std::to_string(Position));
  }
  void FocusPalette() override { Log.push_back("FocusPalette"); }

  void BeginBusy(const std::string &Message) override { Log.push_back("Busy " + Message); }
  void EndBusy() noexcept override { Log.push_back("Idle"); }

  void ShowError(const std::string &Title, const std::string &Text) override {
    Errors.push_back(Title + "|" + Text);
    OperationAtError = Operation;
    Log.push_back("Error");
    RunEvents();
  }
  void ProcessEvents() override {
    Log.push_back("ProcessEvents");
    RunEvents();
  }

  // Palette helpers for tests.
  std::size_t PalettePositionOf(const std::string &K) const {
    return static_cast<std::size_t>(std::find(Palette.begin(), Palette.end(), K) - Palette.begin());
  }
  void SelectPaletteKeys(const std::vector<std::string> &Keys) {
    PaletteSelected.clear();
    for (const auto &k : Keys) PaletteSelected.insert(PalettePositionOf(k));
    PaletteCurrentItem = PalettePositionOf(Keys.back());
  }
  std::size_t LogIndex(const std::string &Entry) const {
    return static_cast<std::size_t>(std::find(Log.begin(), Log.end(), Entry) - Log.begin());
  }

 private:
  bool InEvents = false;
  void RunEvents() {
    if (!OnEvents || InEvents) return;  // one nested handler at a time, like a click
    InEvents = true;
    auto run = OnEvents;
    run();
    InEvents = false;
  }
  void ShiftPalette(std::size_t From, int By) {
    std::set<std::size_t> moved;
    for (std::size_t p : PaletteSelected)
      moved.insert(p >= From ? static_cast<std::size_t>(static_cast<std::ptrdiff_t>(p) + By) : p);
    PaletteSelected = moved;
    if (PaletteCurrentItem && *PaletteCurrentItem >= From)
      *PaletteCurrentItem = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(*PaletteCurrentItem) + By);
  }
};

// Keys go in through a string held at run time: GCC 12 misreads the table's
// copy of a short literal as overrunning it.
inline void Put(PageTable &Table, const std::string &Key) { Table.Insert(Key.c_str(), nullptr); }

// One page as the window holds it: palette filled at start, then the first
// table. View: the fake window, or one with more controls derived from it.
template <typename ViewType = FakePageView>
struct BasicPageFixture {
  PageState State;
  ViewType View;

  BasicPageFixture() { page::FillKeyPalette(View); }
  void Create() { page::CreateTable(State, View); }
  void AddKey(const std::string &Key) {
    View.Key = Key;
    page::AddKey(State, View);
  }
  [[nodiscard]] std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < page::ListingLineCount(State); ++i)
      lines.push_back(page::ListingLine(State, i));
    return lines;
  }
  [[nodiscard]] bool InTable(const std::string &Key) const {
    return page::SlotOfKey(State, Key).has_value();
  }
  [[nodiscard]] bool InPalette(const std::string &Key) const {
    return std::find(View.Palette.begin(), View.Palette.end(), Key) != View.Palette.end();
  }
  [[nodiscard]] OAHTCounters Stats() const { return State.CurrentTable->GetStats(); }
};

using PageFixture = BasicPageFixture<>;
