#pragma once
// The page "Interactive hash table": the settings panel with its key
// operations and statistics, the key palette, and the slot listing under its
// load-factor bar. Its handlers hand their work to the page's operations
// (page/) through a PageViewAdapter over its controls; the tool bar's table tools
// and display settings act here too, wired by the window.

#include "page/PageOperations.h"
#include "page/PageState.h"
#include "perf/BackgroundRun.h"
#include "ui/Handlers.h"
#include "ui/TablePageWidgets.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class ProgressIndicator;
class QTimer;

class QPainter;
class QTabWidget;

class TablePage : public QWidget {
  Q_OBJECT

 public:
  // Puts itself on Pages as the next tab. ToolBar is the tool bar whose table
  // tools and ticks this page reads and enables; StatusBar is the window's (it
  // says when a large table is being built); TraceHook is the window's.
  TablePage(QTabWidget &Pages, MainToolBar &ToolBar, QStatusBar &StatusBar,
            const HandlerTraceHook &TraceHook);
  ~TablePage() override;

  // The table on the page and how it is listed.
  PageState Page;

  // Item height of the slot listing by font size in points (index 0 to 30).
  static constexpr std::array<int, 31> ItemHeights = {0,  3,  3,  4,  6,  8,  8,  12, 14, 15, 16,
                                                      17, 18, 20, 21, 22, 23, 25, 27, 29, 30, 31,
                                                      32, 33, 36, 36, 39, 39, 39, 42, 42};
  // The item height of the slot listing for a font size in points.
  [[nodiscard]] static int ItemHeightForSize(int Size);

  // --- Start-up steps and the page as a whole ----------------------------------
  void InitPageTexts();  // the listing tied to Page, the statistics and key texts
  void FillKeyPalette();
  void SetColumns(int Columns);
  void FillSettingsLists();  // items and start selections of the settings lists
  // The modern functions at the end of both function lists, or not; the
  // table keeps the functions it was made with.
  void ShowModernHashFunctions(bool On);
  [[nodiscard]] QStringList MaxLoadFactorItems() const;
  void RefreshPage();
  void CreateTable();  // the first activation's table

  // The distribution test's hand-over: the table becomes the page's, the
  // listing shows it in the dump formats until the page's next refresh, and
  // the statistics show its numbers.
  void DumpTable(std::unique_ptr<PageTable> Table, HashFunction Primary, HashFunction Secondary);

  // --- Handlers: the tool bar's table tools and display settings -------------
  void btnAddSelectedKeysClick();
  void btnDeleteSelectedEntriesClick();
  void spnDisplayColumnsClick();
  void chkOwnerDrawClick();
  void spnFontSizeClick();
  void chkBoldClick();
  void chkFormulaFunctionsClick();  // "Formula..." in both function lists, or not

  // --- Handlers: the page's own controls --------------------------------------
  void lstHashTableClick();
  void lstHashTableDblClick();
  void lstHashTableDrawItem(int Line, QPainter *Painter, const QRect &Rect, bool Selected);
  void lstHashTableKeyUp(int Key);  // a Qt::Key code
  void btnCreateHashTableClick();
  void btnClearTableClick();
  void edtAddDeleteKeyChange();
  void btnAddKeyClick();
  void btnAddKeyListClick();  // "Add list" (also Return in the key list field)
  void btnDeleteKeyClick();
  void btnFindKeyClick();
  // "Fill", or "Stop" while a fill plays or runs on the worker thread.
  void btnFillTableClick();
  void chkStepThroughClick();
  void btnStepBackClick();
  void btnStepForwardClick();
  void btnStepEndClick();
  // Ends a fill on the worker thread and waits for it (the window is closing).
  void StopFill();
  [[nodiscard]] bool FillRunning() const noexcept;
  void lstKeysClick();
  void lstKeysDblClick();
  void lstKeysKeyPress(char Key);
  void lstKeysMouseMove(const QPoint &Pos);  // viewport coordinates of lstKeys
  void imgSlotMapMouse(const QPoint &Pos);   // a press or a drag on the slot map
  void imgSlotMapResize();                   // lays the map out again once resizing settles

  // Any table setting of the left panel changed.
  void SettingsChange();

  // The tooltip over a point of the slot listing's viewport: the legend of
  // the line there, or of the whole listing below the last line.
  [[nodiscard]] QString ListingToolTip(const QPoint &Pos) const;

 protected:
  // Keys on the palette and the listing, and the pointer over the palette.
  bool eventFilter(QObject *Watched, QEvent *Event) override;

 private:
  friend struct TablePageTestAccess;  // tests/ui/TablePageTestAccess.h

  void BuildSettingsPanel();
  void BuildListing();
  void BuildStepPanel(QWidget &Panel);
  void ConnectEvents();
  void ConnectSlotListing();
  // Runs a page operation on the page's state through a view of its controls.
  template <typename Operation, typename... More>
  void Run(Operation &&Op, More &&...Arguments);

  void StartFill(const page::FillPlan &Plan);
  void StartBackgroundFill(const page::FillPlan &Plan);
  void FinishBackgroundFill(std::exception_ptr Failure);
  void ShowFillGoing(bool Going);

  const HandlerTraceHook &Trace;
  TablePageWidgets Ui;
  // The fill going on, played or on the worker thread, and what it has done.
  std::optional<page::FillPlan> Filling;
  page::FillOutcome FillSoFar;
  // A fill on the worker thread holds the table meanwhile: no handler may
  // read it, so the page shows none until it comes back.
  struct FillJob;
  std::shared_ptr<FillJob> BackgroundFill;
  std::unique_ptr<ProgressIndicator> FillProgress;
  QTimer *FillProgressTimer = nullptr;
  BackgroundRun FillRun;
};
