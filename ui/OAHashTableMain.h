#pragma once
// The program's one window: the tool bar, six pages (the interactive table,
// the hash function tests and four reference pages, one of them without a
// tab) and the status bar. Each part owns its controls and handlers; the
// window composes them, wires the tool bar to the table page, and runs the
// start-up, the first activation and the close.
//
// Only the table page is built with the window. The pages behind the other
// tabs are built when they first come to the front, when something needs
// them (Performance()), or else one per event-loop turn a moment after the
// window has appeared: so it appears sooner, and soon after, every control
// exists. Built late, a page is what it would have been built at once.

#include "ui/Handlers.h"

#include <QMainWindow>

#include <memory>

class MainToolBar;
class PerformancePage;
class QStatusBar;
class QTabWidget;
class ReferencePages;
class TablePage;

class TOAHashMain : public QMainWindow {
  Q_OBJECT

 public:
  // Late: as the program runs (see above). WhenNeeded: the same, but never
  // when idle, so that what builds a page is always what the caller did.
  // AtOnce: every page built with the window, in one pass, as a yardstick
  // for the pages built late.
  enum class PageBuilding { Late, WhenNeeded, AtOnce };
  explicit TOAHashMain(QWidget *parent = nullptr, PageBuilding How = PageBuilding::Late);
  ~TOAHashMain() override;

  // Called with a handler's name as the handler starts, for every handler of
  // every part (tests watch the wiring).
  HandlerTraceHook HandlerTrace;

  // The parts, for what belongs to no single control: state and handlers.
  [[nodiscard]] TablePage &Table() { return *shtHashTable; }
  [[nodiscard]] const TablePage &Table() const { return *shtHashTable; }
  // Built first if it is not yet; read-only, its state, built or not.
  [[nodiscard]] PerformancePage &Performance();
  [[nodiscard]] const PerformancePage &Performance() const { return *shtPerformance; }

  // Every page built now, also those whose tab has not been in front (tests
  // and tools that reach into them).
  void BuildAllPages();

  // --- Handlers -------------------------------------------------------------
  void FormCreate();
  void FormActivate();
  void chkModernHashFunctionsClick();

  void setVisible(bool Visible) override;

 protected:
  void showEvent(QShowEvent *Event) override;
  void closeEvent(QCloseEvent *Event) override;
  bool eventFilter(QObject *Watched, QEvent *Event) override;

 private:
  void ConnectToolBar();
  void ConnectShortcuts();
  void PlaceOnScreen();
  [[nodiscard]] bool Cramped() const;
  // The pages not built with the window, each with the tool bar's settings
  // as they are now, its explanations and its place in the tab order; the
  // reference pages after the performance page, as they were created.
  void BuildPerformancePage();
  void BuildReferencePages();
  void FinishPerformancePage();
  void BuildPageOf(const QWidget *Page);
  // Once the window is on screen and its first activation has run.
  void BuildLatePagesSoon();
  void BuildNextLatePage();
  void TraceHandler(const char *Name) const { ::TraceHandler(HandlerTrace, Name); }

  MainToolBar *barToolBar;
  QTabWidget *pgeMain;
  TablePage *shtHashTable;
  PerformancePage *shtPerformance;
  std::unique_ptr<ReferencePages> References;
  QStatusBar *barStatus;

  bool Shown = false;
  bool Activated = false;  // the first activation has run
  bool Exposed = false;    // the window has been on screen
  bool LatePagesDue = false;
  const PageBuilding Building;
  QMetaObject::Connection FrontPageWatch;
};
