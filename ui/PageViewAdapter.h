#pragma once
// The interactive page's view of the window: its settings controls, the
// statistics labels, the key box, the slot listing and the key palette.
// Holds nothing but the window, so a handler makes one on the spot.

#include "OAHashTableMain.h"

#include "PageView.h"

class PageViewAdapter : public PageView {
 public:
  explicit PageViewAdapter(TOAHashMain &Window) : W(Window) {}

  std::string InitialTableSizeText() override;
  std::string MaxLoadFactorText() override;
  std::string GrowthFactorText() override;
  int PrimaryHashPosition() override;
  int SecondaryHashPosition() override;
  bool PackSelected() override;
  bool HighlightKeyTicked() override;
  bool SequentialKeysTicked() override;

  void EnableControls(PageControls Group, bool Enabled) override;
  void ShowStatistics(const StatisticsTexts &Texts) override;
  void SetLoadBar(std::uint32_t Maximum, std::uint32_t Position) override;
  void SetKeyHashText(const std::string &Text) override;

  std::string KeyText() override;
  void SetKeyText(const std::string &Text) override;

  void ResetListing() override;
  std::vector<std::size_t> SelectedLines() override;
  std::optional<std::size_t> CurrentLine() override;
  void HighlightLine(std::size_t Line) override;

  std::size_t PaletteCount() override;
  std::string PaletteText(std::size_t Position) override;
  std::vector<std::size_t> PaletteSelection() override;
  std::optional<std::size_t> PaletteCurrent() override;
  void SetPalette(const std::vector<std::string> &Keys) override;
  void InsertPaletteItem(std::size_t Position, const std::string &Key) override;
  void RemovePaletteItem(std::size_t Position) override;
  void SelectOnlyPaletteItem(std::size_t Position) override;
  void FocusPalette() override;

  void ShowError(const std::string &Title, const std::string &Text) override;
  void ProcessEvents() override;

 private:
  TOAHashMain &W;
};

// Points the slot listing at the page state: its line count and its lines.
void ConnectSlotListing(TOAHashMain &Window);

// The distribution test's hand-over: the table becomes the page's, the listing
// shows it in the dump formats until the page's next refresh, and the
// statistics show its numbers.
void DumpTable(TOAHashMain &Window, std::unique_ptr<PageTable> Table, HashFunction Primary,
               HashFunction Secondary);
