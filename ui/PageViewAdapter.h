/*
 * Turns the page's plain C++ values into Qt widget calls and back. Text crosses as UTF-8, and a
 * palette key that would not survive the trip keeps its raw bytes in its list item. Positions
 * narrow from size_t to int, and Qt's row -1 comes back as an empty optional. ShowProbePath stops
 * a running walk, so AnimateProbePath has to come after it.
 */
#pragma once
// The interactive page's view of its controls: the settings, the statistics
// labels, the key box, the slot listing and the key palette, and the tool
// bar's ticks and table tools. Holds nothing but the page's controls, so a
// handler makes one on the spot.

#include "page/PageView.h"
#include "ui/TablePageWidgets.h"

#include <QString>

class PageViewAdapter : public PageView {
 public:
  explicit PageViewAdapter(const TablePageWidgets &Controls) : W(Controls) {}

  std::string InitialTableSizeText() override;
  std::string MaxLoadFactorText() override;
  std::string GrowthFactorText() override;
  int PrimaryHashPosition() override;
  int SecondaryHashPosition() override;
  bool PackSelected() override;
  bool KeepKeysTicked() override;
  std::string KeyListText() override;
  bool QuadraticTicked() override;
  bool RobinHoodTicked() override;
  std::optional<std::string> PrimaryFormula() override;
  std::optional<std::string> SecondaryFormula() override;
  bool HighlightKeyTicked() override;
  bool SequentialKeysTicked() override;
  std::string FillLoadText() override;

  // For LeftPanel, the quadratic lock is applied after all direct children are switched, so that
  // the blanket change does not override it.
  void EnableControls(PageControls Group, bool Enabled) override;
  void ShowStatistics(const StatisticsTexts &Texts) override;
  void ShowExpectations(const ExpectationTexts &Texts) override;
  void ShowIdealTip(const std::string &Tip) override;
  // The first call saves the plain tooltip in a property, so later legends replace one another
  // instead of piling up; an empty one restores the plain tip.
  void ShowFormulaLegend(const std::string &Legend) override;
  void ShowProbePath(const std::string &Text, const std::vector<std::uint32_t> &Slots) override;
  // Halves both numbers until Maximum fits an int: 4,000,000,000 and 3,000,000,000 become
  // 2,000,000,000 and 1,500,000,000. Position is capped at Maximum.
  void SetLoadBar(std::uint32_t Maximum, std::uint32_t Position) override;
  void SetKeyHashText(const std::string &Text) override;
  void ShowOperation(const std::string &Text) override;
  void ShowSettingsNote(const std::string &Text) override;

  std::string KeyText() override;
  void SetKeyText(const std::string &Text) override;

  void ResetListing() override;
  std::vector<std::size_t> SelectedLines() override;
  std::optional<std::size_t> CurrentLine() override;
  void HighlightLine(std::size_t Line) override;
  void GoToLine(std::size_t Line) override;

  MapBand SlotMapBand() override;
  void ShowSlotMap(const page::SlotMap &Map) override;
  void ShowSlotMapCells(const page::SlotMap &Map, const std::vector<std::uint32_t> &Cells) override;

  bool AnimateProbesTicked() override;
  void AnimateProbePath(const std::vector<std::uint32_t> &Slots) override;
  bool StepThroughTicked() override;
  // Step.Line counts from 1, so 3 marks text block 2 and 0 marks none. An empty caption leaves the
  // listing and slot map untouched.
  void ShowStep(const StepShown &Step) override;
  void PlaySteps() override;

  std::size_t PaletteCount() override;
  std::string PaletteText(std::size_t Position) override;
  std::vector<std::size_t> PaletteSelection() override;
  std::optional<std::size_t> PaletteCurrent() override;
  // Sorting is off during the fill, so row i is still Keys[i] when its raw bytes are attached.
  void SetPalette(const std::vector<std::string> &Keys) override;
  void InsertPaletteItem(std::size_t Position, const std::string &Key) override;
  // takeItem gives up ownership, hence the delete; a position out of range yields null and removes
  // nothing.
  void RemovePaletteItem(std::size_t Position) override;
  void SelectOnlyPaletteItem(std::size_t Position) override;
  void FocusPalette() override;

  void BeginBusy(const std::string &Message) override;
  void EndBusy() noexcept override;

  void ShowError(const std::string &Title, const std::string &Text) override;
  void ProcessEvents() override;

 private:
  // A reference, so the controls struct must outlive the adapter.
  const TablePageWidgets &W;
  // Kept per object: BeginBusy and EndBusy must be called on the same adapter, and a nested
  // BeginBusy would overwrite it.
  QString StatusBefore;  // the status bar's message before BeginBusy
};
