#include "ui/OAHashTableMain.h"

#include "ui/Accessibility.h"
#include "ui/Controls.h"
#include "ui/Explanations.h"
#include "ui/MainToolBar.h"
#include "ui/PerformancePage.h"
#include "ui/ReferencePages.h"
#include "ui/TablePage.h"

#include <QEvent>
#include <QIcon>
#include <QLayout>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QWhatsThis>
#include <QWindow>

using namespace controls;

namespace {

constexpr const char *Caption = "Slotwise (v. 2.05p)";
constexpr int OuterWidth = 1000;
constexpr int OuterHeight = 750;
// How long after the window first appears the pages behind other tabs start
// to be built: short for a person, long enough that the first paint and
// whatever the first moments bring come first.
constexpr int LatePagesDelayMs = 30;

// The program's icon (dist/slotwise.svg) at the sizes the desktop's icon
// theme gets, so that no size is a scaled bitmap: drawn at build time, one
// size after another (ui/CMakeLists.txt), so nothing parses SVG at start.
QIcon MakeIcon() {
  const QResource pixels(QStringLiteral(":/slotwise-icon.argb"));
  QIcon icon;
  qsizetype at = 0;
  for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
    const qsizetype bytes = qsizetype{side} * side * 4;
    if (pixels.compressionAlgorithm() != QResource::NoCompression || at + bytes > pixels.size())
      break;
    const QImage image(pixels.data() + at, side, side, side * 4,
                       QImage::Format_ARGB32_Premultiplied);
    icon.addPixmap(QPixmap::fromImage(image));
    at += bytes;
  }
  return icon;
}

// Controls built into a page that is already on screen are shown as they
// would have been with the page: all but those hidden on purpose, the page's
// layout settled first. A page out of sight tells the tab widget its new
// size itself, which a hidden widget does not: the window keeps room for it.
void ShowBuiltControls(QWidget &Page) {
  if (!Page.isVisible()) {
    if (QWidget *stack = Page.parentWidget(); stack != nullptr && stack->layout() != nullptr)
      stack->layout()->invalidate();
    return;
  }
  if (QLayout *layout = Page.layout()) layout->activate();
  for (QObject *child : Page.children()) {
    auto *control = qobject_cast<QWidget *>(child);
    if (control == nullptr || control->isWindow()) continue;
    if (control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide)) continue;
    control->show();
  }
}

}  // namespace

// ---------------------------------------------------------------------------

TOAHashMain::TOAHashMain(QWidget *parent, PageBuilding How)
    : QMainWindow(parent), Building(How) {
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
  const bool atOnce = Building == PageBuilding::AtOnce;
  if (atOnce) {
    shtPerformance->Build();
    References->Build();
  }
  setStatusBar(barStatus);

  ConnectToolBar();
  FormCreate();
  if (atOnce) FinishPerformancePage();
  ConnectShortcuts();
  explain::Apply(*this);
  a11y::SetTabOrder(*this);
  FrontPageWatch = connect(pgeMain, &QTabWidget::currentChanged, this, [this] {
    try {
      BuildPageOf(pgeMain->currentWidget());
    } catch (...) {
      SlotwiseApplication::ReportCurrentException();
    }
  });
}

// A run still going ends while every part it hands its results to exists.
// The pages' tabs change as they go: none is built then.
TOAHashMain::~TOAHashMain() {
  disconnect(FrontPageWatch);
  shtPerformance->StopWork();
}

PerformancePage &TOAHashMain::Performance() {
  BuildPerformancePage();
  return *shtPerformance;
}

void TOAHashMain::BuildAllPages() {
  BuildPerformancePage();
  BuildReferencePages();
}

void TOAHashMain::BuildPageOf(const QWidget *Page) {
  if (Page == shtPerformance) BuildPerformancePage();
  if (References->Holds(Page)) BuildReferencePages();
}

void TOAHashMain::BuildPerformancePage() {
  if (shtPerformance->Built()) return;
  shtPerformance->Build();
  FinishPerformancePage();
  explain::Apply(*this, *shtPerformance);
  a11y::SetTabOrder(*this);
  ShowBuiltControls(*shtPerformance);
}

// The tool bar's settings as they are now.
void TOAHashMain::FinishPerformancePage() {
  shtPerformance->SetChartFontSize(barToolBar->FontSize());
  shtPerformance->FinishLayout();
  shtPerformance->FillSettingsLists(shtHashTable->MaxLoadFactorItems());
  if (barToolBar->ModernHashFunctions()) shtPerformance->ShowModernHashFunctions(true);
}

void TOAHashMain::BuildReferencePages() {
  if (References->Built()) return;
  BuildPerformancePage();
  References->Build();
  for (QWidget *page : References->Shells()) {
    explain::Apply(*this, *page);
    ShowBuiltControls(*page);
  }
}

void TOAHashMain::BuildLatePagesSoon() {
  if (!Activated || !Exposed || LatePagesDue || Building != PageBuilding::Late) return;
  LatePagesDue = true;
  QTimer::singleShot(LatePagesDelayMs, this, Guarded(this, &TOAHashMain::BuildNextLatePage));
}

// One page per turn of the event loop: what the user does in between comes first.
void TOAHashMain::BuildNextLatePage() {
  if (!shtPerformance->Built())
    BuildPerformancePage();
  else
    BuildReferencePages();
  if (!References->Built())
    QMetaObject::invokeMethod(this, Guarded(this, &TOAHashMain::BuildNextLatePage),
                              Qt::QueuedConnection);
}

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
  // The performance page's charts follow the font size too (once built, they
  // take the size it has then).
  connect(bar, &MainToolBar::FontSizeChanged, shtPerformance, [this] {
    if (shtPerformance->Built()) shtPerformance->SetChartFontSize(barToolBar->FontSize());
  });
  // A display setting of both pages' function lists.
  ConnectHandlers<TOAHashMain>(
      this, HandlerTrace,
      {On(bar, &MainToolBar::ModernHashFunctionsToggled, &TOAHashMain::chkModernHashFunctionsClick,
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

// Where the screen leaves the window less room than it asks for, or its fonts
// are large, the performance page's least size can make the window larger
// than it asks: then every page is built before the window first appears, so
// that it appears at the size it keeps.
void TOAHashMain::setVisible(bool Visible) {
  if (Visible && !Shown && Cramped()) BuildAllPages();
  QMainWindow::setVisible(Visible);
}

bool TOAHashMain::Cramped() const {
  const QScreen *where = screen();
  if (where == nullptr) return true;
  const QSize room = where->availableGeometry().size().boundedTo(QSize(OuterWidth, OuterHeight));
  // The page needs about nine tenths of the width asked for (at 96 dpi,
  // larger with larger fonts), and less than half the height.
  const double fonts = logicalDpiX() / 96.0;
  return room.width() < 0.95 * OuterWidth * fonts || room.height() < 0.6 * OuterHeight * fonts;
}

void TOAHashMain::showEvent(QShowEvent *Event) {
  QMainWindow::showEvent(Event);
  if (Shown) return;
  Shown = true;
  PlaceOnScreen();
  // The first activation, once; queued so that the window is on screen first,
  // and independent of whether the platform ever reports activation.
  QMetaObject::invokeMethod(
      this,
      [this] {
        Traced(HandlerTrace, "FormActivate", this, &TOAHashMain::FormActivate)();
        Activated = true;
        Guarded(this, &TOAHashMain::BuildLatePagesSoon)();
      },
      Qt::QueuedConnection);
  if (QWindow *surface = windowHandle()) {
    Exposed = surface->isExposed();
    if (!Exposed) surface->installEventFilter(this);
  }
}

// The window's first time on screen.
bool TOAHashMain::eventFilter(QObject *Watched, QEvent *Event) {
  if (Event->type() == QEvent::Expose && Watched == windowHandle() && windowHandle()->isExposed()) {
    Watched->removeEventFilter(this);
    Exposed = true;
    Guarded(this, &TOAHashMain::BuildLatePagesSoon)();
  }
  return QMainWindow::eventFilter(Watched, Event);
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
  resize(outer.width() - frame.left() - frame.right(),
         outer.height() - frame.top() - frame.bottom());
  if (where == nullptr) return;
  const QRect available = where->availableGeometry();
  move(available.x() + (available.width() - outer.width()) / 2,
       available.y() + (available.height() - outer.height()) / 2);
}

// Closing ends the program: the performance page's long work is stopped and
// its thread waited for first.
void TOAHashMain::closeEvent(QCloseEvent *Event) {
  shtPerformance->StopWork();  // nothing to stop on a page not yet built
  QMainWindow::closeEvent(Event);
}

// ---------------------------------------------------------------------------

void TOAHashMain::FormCreate() {
  TraceHandler("FormCreate");
  // 1. Caption.
  setWindowTitle(Text(Caption));

  // 2. Layout: filling is the layouts' job and Qt paints double-buffered anyway.
  // The other pages finish theirs as they are built.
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
  // 7. Outer size.
  resize(OuterWidth, OuterHeight);
  // 8. The page without a table.
  shtHashTable->RefreshPage();
}

void TOAHashMain::chkModernHashFunctionsClick() {
  const bool on = barToolBar->ModernHashFunctions();
  shtHashTable->ShowModernHashFunctions(on);
  // A page not yet built shows them as it is built.
  if (shtPerformance->Built()) shtPerformance->ShowModernHashFunctions(on);
}

void TOAHashMain::FormActivate() { shtHashTable->CreateTable(); }
