#include "ui/OAHashTableMain.h"

#include "ui/Accessibility.h"
#include "ui/Controls.h"
#include "ui/Explanations.h"
#include "ui/MainToolBar.h"
#include "ui/PerformancePage.h"
#include "ui/ReferencePages.h"
#include "ui/TablePage.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QWhatsThis>
#include <QWindow>

using namespace controls;

namespace {

constexpr const char *Caption = "Slotwise (v. 2.05p)";
constexpr int OuterWidth = 1000;
constexpr int OuterHeight = 750;

// The program's icon (dist/slotwise.svg, a resource) drawn at the sizes the
// desktop's icon theme gets, so that no size is a scaled bitmap.
QIcon MakeIcon() {
  QSvgRenderer svg(QStringLiteral(":/slotwise.svg"));
  QIcon icon;
  for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

// ---------------------------------------------------------------------------

TOAHashMain::TOAHashMain(QWidget *parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("OAHashMain"));
  setFont(SansFont(8));
  setWindowIcon(MakeIcon());
  // The button-face colour behind every page.
  setBackgroundRole(QPalette::Button);

  barToolBar = new MainToolBar(this);
  addToolBar(Qt::TopToolBarArea, barToolBar);
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, barToolBar->Continuation());
  pgeMain = Named(new QTabWidget(this), "pgeMain");
  // Every tab in view: the window is never narrower than its tabs.
  pgeMain->setUsesScrollButtons(false);
  pgeMain->setElideMode(Qt::ElideNone);
  setCentralWidget(pgeMain);
  // The pages show their progress in the status bar, so the bar exists before
  // the pages; it joins the window's layout after them.
  barStatus = Named(new QStatusBar(this), "barStatus");
  shtHashTable = new TablePage(*pgeMain, *barToolBar, *barStatus, HandlerTrace);
  shtPerformance = new PerformancePage(*pgeMain, *barStatus, *shtHashTable, HandlerTrace);
  References = std::make_unique<ReferencePages>(*pgeMain);
  setStatusBar(barStatus);

  ConnectToolBar();
  FormCreate();
  ConnectShortcuts();
  explain::Apply(*this);
  a11y::SetTabOrder(*this);
}

// A run still going ends while every part it hands its results to exists.
TOAHashMain::~TOAHashMain() { shtPerformance->StopWork(); }

// The tool bar's table tools and display settings act on the table page.
void TOAHashMain::ConnectToolBar() {
  MainToolBar *bar = barToolBar;
  ConnectHandlers<TablePage>(
      shtHashTable, HandlerTrace,
      {
          On(bar, &MainToolBar::AddSelectedKeysClicked, &TablePage::btnAddSelectedKeysClick,
             "btnAddSelectedKeysClick"),
          On(bar, &MainToolBar::DeleteSelectedEntriesClicked,
             &TablePage::btnDeleteSelectedEntriesClick, "btnDeleteSelectedEntriesClick"),
          On(bar, &MainToolBar::DisplayColumnsChanged, &TablePage::spnDisplayColumnsClick,
             "spnDisplayColumnsClick"),
          On(bar, &MainToolBar::OwnerDrawToggled, &TablePage::chkOwnerDrawClick,
             "chkOwnerDrawClick"),
          On(bar, &MainToolBar::FontSizeChanged, &TablePage::spnFontSizeClick, "spnFontSizeClick"),
          On(bar, &MainToolBar::BoldToggled, &TablePage::chkBoldClick, "chkBoldClick"),
      });
  // The performance page's charts follow the font size too.
  shtPerformance->SetChartFontSize(bar->FontSize());
  connect(bar, &MainToolBar::FontSizeChanged, shtPerformance,
          [this] { shtPerformance->SetChartFontSize(barToolBar->FontSize()); });
  // A display setting of both pages' function lists.
  ConnectHandlers<TOAHashMain>(this, HandlerTrace,
                               {On(bar, &MainToolBar::ModernHashFunctionsToggled,
                                   &TOAHashMain::chkModernHashFunctionsClick,
                                   "chkModernHashFunctionsClick")});
}

// Ctrl+1 to Ctrl+5 bring the pages with tabs to the front; Shift+F1, then a
// click, explains a control.
void TOAHashMain::ConnectShortcuts() {
  for (int number = 1; number <= 9; ++number) {
    if (explain::ShortcutTab(*pgeMain, number) < 0) break;
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + number)), this);
    connect(shortcut, &QShortcut::activated, pgeMain,
            [this, number] { pgeMain->setCurrentIndex(explain::ShortcutTab(*pgeMain, number)); });
  }
  addAction(QWhatsThis::createAction(this));
}

void TOAHashMain::showEvent(QShowEvent *Event) {
  QMainWindow::showEvent(Event);
  if (Shown) return;
  Shown = true;
  PlaceOnScreen();
  // The first activation, once; queued so that the window is on screen first,
  // and independent of whether the platform ever reports activation.
  QMetaObject::invokeMethod(
      this, [this] { Traced(HandlerTrace, "FormActivate", this, &TOAHashMain::FormActivate)(); },
      Qt::QueuedConnection);
}

// Outer size 1000 x 750 where the frame is known, centred on the screen; no
// larger than the screen's free area (a small laptop, a projector, a scaled
// desktop), where the pages' columns scroll.
void TOAHashMain::PlaceOnScreen() {
  QMargins frame;
  if (windowHandle() != nullptr) frame = windowHandle()->frameMargins();
  const QScreen *where = screen();
  QSize outer(OuterWidth, OuterHeight);
  if (where != nullptr) outer = outer.boundedTo(where->availableGeometry().size());
  resize(outer.width() - frame.left() - frame.right(), outer.height() - frame.top() - frame.bottom());
  if (where == nullptr) return;
  const QRect available = where->availableGeometry();
  move(available.x() + (available.width() - outer.width()) / 2,
       available.y() + (available.height() - outer.height()) / 2);
}

// Closing ends the program: the performance page's long work is stopped and
// its thread waited for first.
void TOAHashMain::closeEvent(QCloseEvent *Event) {
  shtPerformance->StopWork();
  QMainWindow::closeEvent(Event);
}

// ---------------------------------------------------------------------------

void TOAHashMain::FormCreate() {
  TraceHandler("FormCreate");
  // 1. Caption.
  setWindowTitle(Text(Caption));

  // 2. Layout: filling is the layouts' job and Qt paints double-buffered anyway.
  References->FinishLayout();
  shtPerformance->FinishLayout();
  pgeMain->setCurrentWidget(shtHashTable);

  // 3. Statistics and key/hash texts.
  shtHashTable->InitPageTexts();
  // 4. Key palette.
  shtHashTable->FillKeyPalette();
  // 5. Three columns; the spinner is set without raising its click.
  barToolBar->SetDisplayColumnsQuietly(3);
  shtHashTable->SetColumns(barToolBar->DisplayColumns());
  // 6. Settings lists.
  shtHashTable->FillSettingsLists();
  shtPerformance->FillSettingsLists(shtHashTable->MaxLoadFactorItems());
  // 7. Outer size.
  resize(OuterWidth, OuterHeight);
  // 8. Closing lines of the Knuth page: the slot record size of this build.
  References->AppendSlotSizeLine();
  // 9. The page without a table.
  shtHashTable->RefreshPage();
}

void TOAHashMain::chkModernHashFunctionsClick() {
  const bool on = barToolBar->ModernHashFunctions();
  shtHashTable->ShowModernHashFunctions(on);
  shtPerformance->ShowModernHashFunctions(on);
}

void TOAHashMain::FormActivate() {
  shtHashTable->CreateTable();
}
