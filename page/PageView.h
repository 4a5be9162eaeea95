#pragma once
// What the page's operations need from the window, and nothing more. The window
// implements it over its controls; tests implement it over plain containers.
//
// Lines of the slot listing are numbered like the slots: line i shows slot i of
// the current table. The listing fetches its texts itself (ListingLine), so the
// page only tells it when to read them again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace page {
class SlotMap;
}

// Groups of controls that the refresh enables and disables together.
enum class PageControls {
  LeftPanel,     // every control placed directly in the settings panel
  CreateButton,  // "&Create hash table" (also part of LeftPanel, enabled after it)
  TableTools,    // "Add keys", "Delete entries" and the column count
  Deletion,      // "&Delete key" and "Delete entries"
};

struct StatisticsTexts {
  std::string Probes;
  std::string AveProbes;
  std::string Expansions;
  std::string TableSize;
  std::string ItemCount;
  std::string LoadFactor;
  bool operator==(const StatisticsTexts &) const = default;
};

// What an ideal hash function would cost at the table's load factor, and what a
// successful search costs in the table as it is.
struct ExpectationTexts {
  std::string UniformHit;
  std::string UniformMiss;
  std::string SearchCost;
  bool operator==(const ExpectationTexts &) const = default;
};

// One recorded step as the page shows it ("Step through").
struct StepShown {
  std::string Caption;            // "Step 2 of 5: ..."; empty: no steps
  std::vector<std::string> Code;  // the pseudocode of the step's operation
  int Line = 0;                   // 1-based line of Code; 0: none
  std::optional<std::uint32_t> Slot;  // in the listing's table; none: no slot to mark
  std::vector<std::uint32_t> Path;    // the probe path so far, in the listing's table
  bool CanBack = false;
  bool CanForward = false;
  bool operator==(const StepShown &) const = default;
};

// The slot map's band in pixels.
struct MapBand {
  int Width = 0;
  int Height = 0;
};

class PageView {
 public:
  virtual ~PageView() = default;

  // Settings, read when a table is created; positions are list positions (-1: none).
  virtual std::string InitialTableSizeText() = 0;
  virtual std::string MaxLoadFactorText() = 0;
  virtual std::string GrowthFactorText() = 0;
  virtual int PrimaryHashPosition() = 0;
  virtual int SecondaryHashPosition() = 0;
  virtual bool PackSelected() = 0;
  virtual bool QuadraticTicked() = 0;  // "Quadratic probing"
  virtual bool RobinHoodTicked() = 0;  // "Robin Hood insertion"
  // The formula typed for "Formula..." while that is the list's choice; none
  // for a catalogue function.
  virtual std::optional<std::string> PrimaryFormula() { return std::nullopt; }
  virtual std::optional<std::string> SecondaryFormula() { return std::nullopt; }
  virtual bool HighlightKeyTicked() = 0;
  virtual bool SequentialKeysTicked() = 0;
  // "Keep keys on Create", and the text of the key list field.
  virtual bool KeepKeysTicked() { return false; }
  virtual std::string KeyListText() { return {}; }
  virtual std::string FillLoadText() = 0;  // "Fill to load:", as typed

  virtual void EnableControls(PageControls Group, bool Enabled) = 0;
  virtual void ShowStatistics(const StatisticsTexts &Texts) = 0;
  virtual void ShowExpectations(const ExpectationTexts &Texts) = 0;
  // The tooltip of the ideal rows, which names the formulas of the table's probing.
  virtual void ShowIdealTip(const std::string &Tip) = 0;
  // The formulas the table hashes with, in a few lines (empty: none), for the
  // tooltips of the probe path and the listing.
  virtual void ShowFormulaLegend(const std::string &Legend) { static_cast<void>(Legend); }
  // The slots the last key operation examined, as text and as lines to frame.
  virtual void ShowProbePath(const std::string &Text, const std::vector<std::uint32_t> &Slots) = 0;
  virtual void SetLoadBar(std::uint32_t Maximum, std::uint32_t Position) = 0;
  virtual void SetKeyHashText(const std::string &Text) = 0;
  // What the last operation did, in a sentence; and the note that the
  // settings no longer describe the table (empty: no note).
  virtual void ShowOperation(const std::string &Text) = 0;
  virtual void ShowSettingsNote(const std::string &Text) = 0;

  // The key box.
  virtual std::string KeyText() = 0;
  virtual void SetKeyText(const std::string &Text) = 0;

  // The slot listing.
  virtual void ResetListing() = 0;                       // count and texts may have changed
  virtual std::vector<std::size_t> SelectedLines() = 0;  // ascending
  virtual std::optional<std::size_t> CurrentLine() = 0;
  virtual void HighlightLine(
      std::size_t Line) = 0;  // add to the selection, make current, scroll to
  // Makes the line current and scrolls to it; the selection stays as it is.
  virtual void GoToLine(std::size_t Line) = 0;

  // The slot map. The window keeps drawing from Map (the page state's) until
  // the next call: every cell after a rebuild, only Cells after key operations.
  virtual MapBand SlotMapBand() = 0;
  virtual void ShowSlotMap(const page::SlotMap &Map) = 0;
  virtual void ShowSlotMapCells(const page::SlotMap &Map,
                                const std::vector<std::uint32_t> &Cells) = 0;

  // "Animate probes": whether it is ticked, and the walk of the listing along
  // a probe path, one slot at a time. The walk only starts here; it runs on
  // the window's timer and ends at the next operation, click or key press.
  virtual bool AnimateProbesTicked() = 0;
  virtual void AnimateProbePath(const std::vector<std::uint32_t> &Slots) = 0;

  // "Step through": whether it is ticked, the step to show, and the play of
  // every recorded step on the animation's timer (the page's ShowStep for
  // each in turn), which ends like the walk.
  virtual bool StepThroughTicked() = 0;
  virtual void ShowStep(const StepShown &Step) = 0;
  virtual void PlaySteps() = 0;

  // The key palette, kept in ascending byte order by the page.
  virtual std::size_t PaletteCount() = 0;
  virtual std::string PaletteText(std::size_t Position) = 0;
  virtual std::vector<std::size_t> PaletteSelection() = 0;  // ascending
  virtual std::optional<std::size_t> PaletteCurrent() = 0;
  virtual void SetPalette(const std::vector<std::string> &Keys) = 0;
  virtual void InsertPaletteItem(std::size_t Position, const std::string &Key) = 0;
  virtual void RemovePaletteItem(std::size_t Position) = 0;
  virtual void SelectOnlyPaletteItem(std::size_t Position) = 0;  // also makes it current
  virtual void FocusPalette() = 0;

  // Long work ahead that processes no events (a table of many slots being
  // built): the window says Message and shows it is busy until EndBusy. Calls
  // come in pairs; neither may run another handler.
  virtual void BeginBusy(const std::string &Message) = 0;
  virtual void EndBusy() noexcept = 0;

  // A modal error box. A real one runs its own event loop.
  virtual void ShowError(const std::string &Title, const std::string &Text) = 0;
  // Lets the window handle pending events: any other handler may run in here.
  virtual void ProcessEvents() = 0;
};
