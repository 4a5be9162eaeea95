#pragma once
// The web page's side of PageView: the page's controls as plain values that
// the worker sets before each operation, and everything the operation shows,
// kept for the page to read back afterwards. No browser code, so the native
// build can compile it too.

#include "page/PageState.h"
#include "page/PageView.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class WebPageView final : public PageView {
 public:
  // The controls, as the page last sent them.
  std::string InitialSize{"5"};
  std::string MaxLoadFactor{"0.750"};
  std::string GrowthFactor{"2.00"};
  int Primary = 2;    // "Simple" in the primary list (catalogue entry 3)
  int Secondary = 0;  // "None (Linear probing)"
  bool Pack = true;
  bool Quadratic = false;
  bool RobinHood = false;
  bool StepThrough = false;
  bool HighlightKey = true;
  bool SequentialKeys = false;
  bool AnimateProbes = false;
  std::string Key{"101001"};
  MapBand Band{0, 0};

  // What the page shows, as the last operation left it.
  StatisticsTexts Statistics;
  ExpectationTexts Expectations;
  std::string IdealTip;
  std::string ProbePath;
  std::vector<std::uint32_t> ProbeSlots;
  std::string KeyHash;
  std::string Operation;
  std::string SettingsNote;
  std::uint32_t LoadMaximum = 0, LoadPosition = 0;
  std::array<bool, 4> Enabled{true, true, false, false};  // by PageControls
  std::vector<std::size_t> Selection;                     // ascending
  std::optional<std::size_t> Current;
  std::vector<std::string> Palette;
  StepShown Step;

  // What happened during the last operation; ClearEvents starts afresh.
  std::string ErrorText;  // the message of an error box; empty: none
  bool ListingReset = false;
  std::optional<std::size_t> ScrollTo;  // a line the listing must show
  std::vector<std::uint32_t> Animation;
  bool MapRedrawn = false;
  bool Play = false;  // the recorded steps are to be played
  void ClearEvents();

  // Told when a long build begins and ends, so the page can say so at once.
  std::function<void(const std::string &)> OnBusy;

  std::string InitialTableSizeText() override { return InitialSize; }
  std::string MaxLoadFactorText() override { return MaxLoadFactor; }
  std::string GrowthFactorText() override { return GrowthFactor; }
  int PrimaryHashPosition() override { return Primary; }
  int SecondaryHashPosition() override { return Secondary; }
  bool PackSelected() override { return Pack; }
  bool QuadraticTicked() override { return Quadratic; }
  bool RobinHoodTicked() override { return RobinHood; }
  std::string FillLoadText() override { return {}; }
  bool HighlightKeyTicked() override { return HighlightKey; }
  bool SequentialKeysTicked() override { return SequentialKeys; }

  void EnableControls(PageControls Group, bool On) override;
  void ShowStatistics(const StatisticsTexts &Texts) override { Statistics = Texts; }
  void ShowExpectations(const ExpectationTexts &Texts) override { Expectations = Texts; }
  void ShowIdealTip(const std::string &Tip) override { IdealTip = Tip; }
  void ShowProbePath(const std::string &Text, const std::vector<std::uint32_t> &Slots) override {
    ProbePath = Text;
    ProbeSlots = Slots;
  }
  void SetLoadBar(std::uint32_t Maximum, std::uint32_t Position) override {
    LoadMaximum = Maximum;
    LoadPosition = Position;
  }
  void SetKeyHashText(const std::string &Text) override { KeyHash = Text; }
  void ShowOperation(const std::string &Text) override { Operation = Text; }
  void ShowSettingsNote(const std::string &Text) override { SettingsNote = Text; }

  std::string KeyText() override { return Key; }
  void SetKeyText(const std::string &Text) override { Key = Text; }

  void ResetListing() override;
  std::vector<std::size_t> SelectedLines() override { return Selection; }
  std::optional<std::size_t> CurrentLine() override { return Current; }
  void HighlightLine(std::size_t Line) override;
  void GoToLine(std::size_t Line) override;

  MapBand SlotMapBand() override { return Band; }
  void ShowSlotMap(const page::SlotMap &) override { MapRedrawn = true; }
  void ShowSlotMapCells(const page::SlotMap &, const std::vector<std::uint32_t> &) override {
    MapRedrawn = true;
  }

  bool AnimateProbesTicked() override { return AnimateProbes; }
  void AnimateProbePath(const std::vector<std::uint32_t> &Slots) override { Animation = Slots; }
  bool StepThroughTicked() override { return StepThrough; }
  void ShowStep(const StepShown &Shown) override { Step = Shown; }
  void PlaySteps() override { Play = true; }

  std::size_t PaletteCount() override { return Palette.size(); }
  std::string PaletteText(std::size_t Position) override;
  std::vector<std::size_t> PaletteSelection() override;
  std::optional<std::size_t> PaletteCurrent() override { return PaletteAt; }
  void SetPalette(const std::vector<std::string> &Keys) override;
  void InsertPaletteItem(std::size_t Position, const std::string &Item) override;
  void RemovePaletteItem(std::size_t Position) override;
  void SelectOnlyPaletteItem(std::size_t Position) override;
  void FocusPalette() override {}

  void BeginBusy(const std::string &Message) override;
  void EndBusy() noexcept override;

  void ShowError(const std::string &Title, const std::string &Text) override;
  void ProcessEvents() override {}

 private:
  std::optional<std::size_t> PaletteAt;
};
