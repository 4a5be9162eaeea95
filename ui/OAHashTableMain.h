#pragma once
// The program's one window: the tool bar, six pages (the interactive table,
// the hash function tests and four reference pages, one of them without a
// tab) and the status bar. Each part owns its controls and handlers; the
// window composes them, wires the tool bar to the table page, and runs the
// start-up, the first activation and the close.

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
  explicit TOAHashMain(QWidget *parent = nullptr);
  ~TOAHashMain() override;

  // Called with a handler's name as the handler starts, for every handler of
  // every part (tests watch the wiring).
  HandlerTraceHook HandlerTrace;

  // The parts, for what belongs to no single control: state and handlers.
  [[nodiscard]] TablePage &Table() { return *shtHashTable; }
  [[nodiscard]] const TablePage &Table() const { return *shtHashTable; }
  [[nodiscard]] PerformancePage &Performance() { return *shtPerformance; }
  [[nodiscard]] const PerformancePage &Performance() const { return *shtPerformance; }

  // --- Handlers -------------------------------------------------------------
  void FormCreate();
  void FormActivate();
  void chkModernHashFunctionsClick();

 protected:
  void showEvent(QShowEvent *Event) override;
  void closeEvent(QCloseEvent *Event) override;

 private:
  void ConnectToolBar();
  void ConnectShortcuts();
  void PlaceOnScreen();
  void TraceHandler(const char *Name) const { ::TraceHandler(HandlerTrace, Name); }

  MainToolBar *barToolBar;
  QTabWidget *pgeMain;
  TablePage *shtHashTable;
  PerformancePage *shtPerformance;
  std::unique_ptr<ReferencePages> References;
  QStatusBar *barStatus;

  bool Shown = false;
};
