/*
 * Turns what happens on the hash table page (signals, filtered events and the tool bar's table
 * tools) into operations on the page state. The constructor builds the controls, then connects
 * them; most handlers then hand one function to Run, which calls it with the state and a view of
 * the controls. Display settings go straight to the listing, and the listing and the map fetch
 * their texts from the state through callbacks. Operations, painting and tooltips thus share one
 * Page, whose table is absent while a background fill holds it.
 */
#include "ui/TablePage.h"
#include "ui/TablePageSupport.h"

#include "page/Legend.h"
#include "page/PageOperations.h"
#include "page/StaleSettings.h"
#include "ui/ColumnScroll.h"
#include "ui/Controls.h"
#include "ui/MainToolBar.h"
#include "ui/PageViewAdapter.h"
#include "ui/PaletteInks.h"
#include "ui/PerfAdapters.h"
#include "ui/ProbeWalk.h"
#include "ui/SlotListView.h"
#include "ui/SlotMapView.h"
#include "ui/TableSettingsGroup.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>

#include <optional>
#include <utility>

using namespace controls;
using table_page::NoLines;

TablePage::TablePage(QTabWidget &Pages, MainToolBar &ToolBar, QStatusBar &StatusBar,
                     const HandlerTraceHook &TraceHook)
    : QWidget(&Pages),
      Trace(TraceHook),
      // Called on the fill's thread: the delivery itself is queued to this one.
      FillRun([this] {
        // The page is the context object, so Qt runs the delivery on the page's thread and drops
        // it if the page is destroyed first. Delivering directly would touch widgets from the
        // worker thread.
        QMetaObject::invokeMethod(
            this,
            [this] {
              try {
                NoLines none;
                FillRun.Deliver(none);
              } catch (...) {
                // The end of a failed fill rethrows its exception, and Qt does not support
                // exceptions passing through its event loop, so it is reported here.
                SlotwiseApplication::ReportCurrentException();
              }
            },
            Qt::QueuedConnection);
      }) {
  Ui.Tools = &ToolBar;
  Ui.Status = &StatusBar;
  setObjectName(QStringLiteral("shtHashTable"));
  Pages.addTab(this, Text("Interactive hash table"));
  auto *page = new QHBoxLayout(this);
  page->setContentsMargins(2, 2, 2, 2);
  page->setSpacing(2);
  // Each builder must run before its controls are added to the layout: until then Ui.pnlLeft,
  // Ui.lstKeys and Ui.pnlHashTable point to nothing usable.
  BuildSettingsPanel();
  page->addWidget(new ColumnScroll(Ui.pnlLeft, this));
  BuildListing();
  page->addWidget(Ui.lstKeys);
  page->addWidget(Ui.pnlHashTable, 1);

  // This label belongs to the window's status bar, not to the page, so changing tabs does not hide
  // it by itself; the connection below does that.
  QLabel *operation = Ui.lblOperation = Label(&StatusBar, "lblOperation", "");
  // A long sentence is cut at the window's edge rather than widening the window.
  operation->setMinimumWidth(1);
  // A permanent widget is not covered by the status bar's temporary messages.
  StatusBar.addPermanentWidget(operation);
  connect(&Pages, &QTabWidget::currentChanged, operation,
          [this, operation, &Pages] { operation->setVisible(Pages.currentWidget() == this); });
  // Comes last because it connects controls made by both builders. The starting values set above
  // therefore run no handler, such as the key field's initial text.
  ConnectEvents();
}

// Runs while the child controls still exist: ending a fill resets the "Fill" button and shows the
// result. Left to the member destructors, that work would come too late.
TablePage::~TablePage() { StopFill(); }

// Each handler's name, for the trace hook, stands only here (or, for the
// handlers the event filter and the views' hooks run, where they are run).
void TablePage::ConnectEvents() {
  SlotListView *listing = Ui.lstHashTable;
  QListWidget *keys = Ui.lstKeys;
  ConnectHandlers<TablePage>(
      this, Trace,
      {
          On(listing, &QAbstractItemView::clicked, &TablePage::lstHashTableClick,
             "lstHashTableClick"),
          On(listing, &QAbstractItemView::doubleClicked, &TablePage::lstHashTableDblClick,
             "lstHashTableDblClick"),
          On(Ui.MapLayoutTimer, &QTimer::timeout, &TablePage::imgSlotMapResize, "imgSlotMapResize"),
          On(Ui.btnCreateHashTable, &QPushButton::clicked, &TablePage::btnCreateHashTableClick,
             "btnCreateHashTableClick"),
          On(Ui.btnClearTable, &QPushButton::clicked, &TablePage::btnClearTableClick,
             "btnClearTableClick"),
          On(Ui.edtAddDeleteKey, &QLineEdit::textChanged, &TablePage::edtAddDeleteKeyChange,
             "edtAddDeleteKeyChange"),
          On(Ui.btnAddKey, &QPushButton::clicked, &TablePage::btnAddKeyClick, "btnAddKeyClick"),
          On(Ui.btnAddKeyList, &QPushButton::clicked, &TablePage::btnAddKeyListClick,
             "btnAddKeyListClick"),
          On(Ui.edtKeyList, &QLineEdit::returnPressed, &TablePage::btnAddKeyListClick,
             "btnAddKeyListClick"),
          // Return in the key box does what "Add key" does.
          On(Ui.edtAddDeleteKey, &QLineEdit::returnPressed, &TablePage::btnAddKeyClick,
             "btnAddKeyClick"),
          On(Ui.btnDeleteKey, &QPushButton::clicked, &TablePage::btnDeleteKeyClick,
             "btnDeleteKeyClick"),
          On(Ui.btnFindKey, &QPushButton::clicked, &TablePage::btnFindKeyClick, "btnFindKeyClick"),
          On(Ui.btnFillTable, &QPushButton::clicked, &TablePage::btnFillTableClick,
             "btnFillTableClick"),
          On(Ui.chkStepThrough, &QCheckBox::toggled, &TablePage::chkStepThroughClick,
             "chkStepThroughClick"),
          On(Ui.btnStepBack, &QPushButton::clicked, &TablePage::btnStepBackClick,
             "btnStepBackClick"),
          On(Ui.btnStepForward, &QPushButton::clicked, &TablePage::btnStepForwardClick,
             "btnStepForwardClick"),
          On(Ui.btnStepEnd, &QPushButton::clicked, &TablePage::btnStepEndClick, "btnStepEndClick"),
          On(keys, &QListWidget::itemClicked, &TablePage::lstKeysClick, "lstKeysClick"),
          On(keys, &QListWidget::itemDoubleClicked, &TablePage::lstKeysDblClick, "lstKeysDblClick"),
          // Settings act only at the next creation: the page says so while they differ.
          On(Ui.Settings, &TableSettingsGroup::Changed, &TablePage::SettingsChange,
             "SettingsChange"),
          On(Ui.Settings->FormulaFunctionsBox(), &QCheckBox::toggled,
             &TablePage::chkFormulaFunctionsClick, "chkFormulaFunctionsClick"),
      });
  // This hook runs inside the listing's paint event, so the handler behind it must neither throw
  // nor process events.
  listing->SetDrawItemHook(
      Traced(Trace, "lstHashTableDrawItem", this, &TablePage::lstHashTableDrawItem));
  Ui.imgSlotMap->SetPointHook(Traced(Trace, "imgSlotMapMouse", this, &TablePage::imgSlotMapMouse));
  // The map asks the listing which lines are in view instead of being told. The signal connected
  // next therefore carries nothing and merely requests a repaint.
  Ui.imgSlotMap->SetShownSource([listing] { return listing->ShownLines(); });
  connect(listing, &SlotListView::ShownLinesChanged, Ui.imgSlotMap, qOverload<>(&QWidget::update));
  // Starting a running timer restarts it, so a burst of resizes gives one layout. With the 50 ms
  // delay, resizes at 0, 20 and 40 ms lay the map out once, at about 90 ms.
  connect(Ui.imgSlotMap, &SlotMapView::Resized, Ui.MapLayoutTimer, qOverload<>(&QTimer::start));
  // Both the lists and their viewports are watched, since key events reach the list widget while
  // mouse and tooltip events reach its viewport.
  for (QObject *watched :
       {static_cast<QObject *>(listing), static_cast<QObject *>(keys),
        static_cast<QObject *>(keys->viewport()), static_cast<QObject *>(listing->viewport())})
    watched->installEventFilter(this);
}

// Sees an event before the watched widget does. Returning true keeps the event from the widget;
// returning false lets the widget handle it as well.
bool TablePage::eventFilter(QObject *Watched, QEvent *Event) {
  QListWidget *keys = Ui.lstKeys;
  SlotListView *listing = Ui.lstHashTable;
  if (Watched == keys && Event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(Event);
    const auto press = Traced(Trace, "lstKeysKeyPress", this, &TablePage::lstKeysKeyPress);
    // Qt tells the main Return key from the keypad's Enter; both become '\r', the one character
    // lstKeysKeyPress acts on.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      press('\r');
      return true;  // consumed: the list does not act on Enter
    }
    // Arrows and modifier keys give no text, and a character beyond ASCII would not fit the
    // handler's char, so neither is passed on. The list still gets the event for its own
    // navigation and search.
    const QString text = key->text();
    if (text.size() == 1 && text.at(0).unicode() < 128)
      press(static_cast<char>(text.at(0).unicode()));
    return false;
  }
  // Moves arrive without a pressed button because BuildListing turns on mouse tracking for this
  // viewport.
  if (Watched == keys->viewport() && Event->type() == QEvent::MouseMove) {
    Traced(Trace, "lstKeysMouseMove", this,
           &TablePage::lstKeysMouseMove)(static_cast<QMouseEvent *>(Event)->position().toPoint());
    return false;
  }
  if (Watched == listing->viewport() && Event->type() == QEvent::ToolTip) {
    const auto *help = static_cast<QHelpEvent *>(Event);
    const int line = listing->LineAt(help->pos());
    // Kept while the pointer stays on its line; below the lines, until it moves.
    QToolTip::showText(help->globalPos(), ListingToolTip(help->pos()), listing->viewport(),
                       line >= 0 ? listing->LineRect(line) : QRect());
    // Consumed, so the view does not follow with its own tooltip handling.
    return true;
  }
  if (Watched == listing && Event->type() == QEvent::KeyRelease) {
    const auto *key = static_cast<QKeyEvent *>(Event);
    // A held key can send repeated releases. Skipping those makes holding Delete remove the
    // selection once, when the key is really let go.
    if (!key->isAutoRepeat())
      Traced(Trace, "lstHashTableKeyUp", this, &TablePage::lstHashTableKeyUp)(key->key());
    return false;
  }
  return QWidget::eventFilter(Watched, Event);
}

int TablePage::ItemHeightForSize(int Size) {
  // Sizes 2 to 30 are looked up: 10 points gives 16 pixels. The second bound keeps the index
  // inside the array should the array ever be shortened.
  if (Size >= 2 && Size <= 30 && static_cast<std::size_t>(Size) < ItemHeights.size())
    return ItemHeights[static_cast<std::size_t>(Size)];
  // Other sizes are scaled and truncated: 31 gives 44.29, hence 44, and 40 gives 57.
  return static_cast<int>(Size * 1.4285714285714286);
}

// --- Start-up ----------------------------------------------------------------

void TablePage::FillSettingsLists() { Ui.Settings->FillLists(); }

void TablePage::ShowModernHashFunctions(bool On) { Ui.Settings->ShowModernHashFunctions(On); }

void TablePage::chkFormulaFunctionsClick() { Ui.Settings->ShowFormulaEntries(); }

QStringList TablePage::MaxLoadFactorItems() const { return Ui.Settings->MaxLoadFactorItems(); }

void TablePage::SetColumns(int Columns) { Ui.lstHashTable->SetColumns(Columns); }

void TablePage::CreateTable() { Run(page::CreateTable); }

void TablePage::DumpTable(std::unique_ptr<PageTable> Table, HashFunction Primary,
                          HashFunction Secondary) {
  // A unique_ptr cannot be copied, so ownership is moved on through Run. If a background fill is
  // still out, FinishBackgroundFill keeps the table the page has by then and drops its own.
  Run(page::DumpTable, std::move(Table), Primary, Secondary);
}

// Points the slot listing at the page state: its line count and its lines.
void TablePage::ConnectSlotListing() {
  // The callbacks hold a pointer to the state, not to its table, so they need no reconnecting when
  // the table is replaced or lent to the worker thread.
  const PageState *state = &Page;
  Ui.lstHashTable->SetLineSource([state] { return page::ListingLineCount(*state); },
                                 [state](std::size_t line) -> std::string {
                                   // Painting must not throw; stored keys always hash.
                                   try {
                                     return page::ListingLine(*state, line);
                                   } catch (...) {
                                     return {};
                                   }
                                 });
  // As with the lines, a failure yields an empty text, here for a cell's tip, rather than an
  // exception inside Qt's event handling.
  Ui.imgSlotMap->SetTipSource([state](std::uint32_t cell) -> std::string {
    try {
      return page::SlotMapTip(*state, cell);
    } catch (...) {
      return {};
    }
  });
}

void TablePage::InitPageTexts() {
  ConnectSlotListing();
  // This step and FillKeyPalette need the controls alone, not the page state, so they build their
  // own view instead of going through Run.
  PageViewAdapter view(Ui);
  page::InitPageTexts(view);
}

void TablePage::FillKeyPalette() {
  PageViewAdapter view(Ui);
  page::FillKeyPalette(view);
}

void TablePage::RefreshPage() { Run(page::RefreshPage); }

// --- Tool bar ------------------------------------------------------------------

void TablePage::btnAddSelectedKeysClick() { Run(page::AddSelectedKeys); }

// The tool button, a double click on a line and the Delete key all end in this same operation.
void TablePage::btnDeleteSelectedEntriesClick() { Run(page::DeleteSelectedEntries); }

void TablePage::spnDisplayColumnsClick() {
  Ui.lstHashTable->SetColumns(Ui.Tools->DisplayColumns());
}

void TablePage::chkOwnerDrawClick() { Ui.lstHashTable->SetOwnerDraw(Ui.Tools->OwnerDraw()); }

void TablePage::spnFontSizeClick() {
  QFont font = Ui.lstHashTable->font();
  font.setPointSize(Ui.Tools->FontSize());
  Ui.lstHashTable->setFont(font);
  // The item height is set separately from the font, so it must follow each size change: 12 points
  // gives 18 pixels.
  Ui.lstHashTable->SetItemHeight(ItemHeightForSize(Ui.lstHashTable->font().pointSize()));
}

// Starts from the current font, so family and size survive. The item height depends on the size
// alone and needs no update.
void TablePage::chkBoldClick() {
  QFont font = Ui.lstHashTable->font();
  font.setBold(Ui.Tools->Bold());
  Ui.lstHashTable->setFont(font);
}

// --- The page's own controls ---------------------------------------------------

void TablePage::lstHashTableClick() { Run(page::ClickListingLine); }

// Qt reports the first click of a double click as a click, so ClickListingLine has already run for
// the line when this deletes.
void TablePage::lstHashTableDblClick() { Run(page::DeleteSelectedEntries); }

// Draws line i from slot i as it is now, also while the listing shows a dump.
// The toolkit forbids processing events while painting, so this does not.
void TablePage::lstHashTableDrawItem(int Line, QPainter *Painter, const QRect &Rect,
                                     bool Selected) {
  // Must come before the cast: -1 as a size_t would be an enormous line index.
  if (Line < 0) return;
  const auto line = static_cast<std::size_t>(Line);
  const QPalette &colours = Ui.lstHashTable->palette();
  // The light palette's inks, or lighter ones that read on a dark base.
  const inks::ListingInks &lineInks = inks::ListingInksFor(colours);
  QColor ink(0, 0, 0);
  // The background for every line that is not selected; the Selected case below replaces it.
  QColor background = colours.color(QPalette::Active, QPalette::Base);
  switch (page::InkOfLine(Page, line, Selected)) {
    case page::LineInk::Selected:
      ink = lineInks.Selected;
      // The Active colours are used whether or not the window has focus, so a selected line looks
      // the same in both cases.
      background = colours.color(QPalette::Active, QPalette::Highlight);
      break;
    // The four names are those of the light palette and match Probes 0 to 3 in order; the colour
    // really drawn comes from lineInks.
    case page::LineInk::Black:
      ink = lineInks.Probes[0];
      break;
    case page::LineInk::Blue:
      ink = lineInks.Probes[1];
      break;
    case page::LineInk::Red:
      ink = lineInks.Probes[2];
      break;
    case page::LineInk::Grey:
      ink = lineInks.Probes[3];
      break;
  }
  // Fetched before any drawing, so if it throws, the line still gets its background and merely
  // shows no text.
  std::string text;
  try {
    text = page::SlotLine(Page, line);
  } catch (...) {
    // Painting must not throw; keys in the table always hash.
  }
  Painter->fillRect(Rect, background);
  Painter->setPen(ink);
  Painter->setFont(Ui.lstHashTable->font());
  Painter->drawText(Rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    QString::fromStdString(text));
}

void TablePage::lstHashTableKeyUp(int Key) {
  if (Key == Qt::Key_Delete) Run(page::DeleteSelectedEntries);
}

void TablePage::btnCreateHashTableClick() { Run(page::CreateTable); }

void TablePage::btnClearTableClick() { Run(page::ClearTable); }

void TablePage::edtAddDeleteKeyChange() {
  PageViewAdapter view(Ui);
  // Runs at every change of the text, including one made by the program, since textChanged reports
  // both.
  page::ShowKeyHash(Page, view, view.KeyText());
}

void TablePage::btnAddKeyClick() { Run(page::AddKey); }

void TablePage::btnAddKeyListClick() { Run(page::AddKeyList); }

void TablePage::btnDeleteKeyClick() { Run(page::DeleteKey); }

void TablePage::btnFindKeyClick() { Run(page::FindKey); }

// --- Step through ------------------------------------------------------------------

// Unticked, the page shows the operation's final state again.
void TablePage::chkStepThroughClick() {
  const bool on = Ui.chkStepThrough->isChecked();
  // Stops a walk still playing first; otherwise its next step could change the view after the tick
  // has changed.
  Ui.Walk->Stop();
  Ui.pnlSteps->setVisible(on);
  if (on) {
    Run(page::ShowStep);
    return;
  }
  // Takes the current step's mark off the map, -1 meaning no slot, before the refresh shows the
  // final state.
  Ui.imgSlotMap->SetCurrentSlot(-1);
  Run(page::RefreshPage);
}

void TablePage::btnStepBackClick() { Run(page::StepBack); }

void TablePage::btnStepForwardClick() { Run(page::StepForward); }

void TablePage::btnStepEndClick() { Run(page::StepEnd); }

// --- Key palette and slot map ----------------------------------------------------

void TablePage::lstKeysClick() { Run(page::ClickPalette); }

void TablePage::lstKeysDblClick() { Run(page::AddSelectedKeys); }

void TablePage::lstKeysKeyPress(char Key) {
  // The event filter passes on other ASCII characters too, but they do nothing here. Enter does
  // the same as a double click.
  if (Key == '\r') Run(page::AddSelectedKeys);
}

void TablePage::lstKeysMouseMove(const QPoint &Pos) {
  const QListWidgetItem *item = Ui.lstKeys->itemAt(Pos);  // none below the last item
  const int row = item != nullptr ? Ui.lstKeys->row(item) : -1;
  // Row 0 is a real row, so "no key under the pointer" travels as an empty optional, not as a
  // number. It is sent too, so the operation learns when the pointer leaves the items.
  Run(page::HoverPalette, row < 0 ? std::nullopt : std::optional<std::size_t>(row));
}

void TablePage::imgSlotMapMouse(const QPoint &Pos) { Run(page::ClickSlotMap, Pos.x(), Pos.y()); }

// Reached through the layout timer, not directly from the resize, so it runs once the size has
// settled.
void TablePage::imgSlotMapResize() { Run(page::ShowSlotMap); }

void TablePage::SettingsChange() { Run(page::ShowSettingsState); }

QString TablePage::ListingToolTip(const QPoint &Pos) const {
  const int line = Ui.lstHashTable->LineAt(Pos);
  // Falls back in steps: the line's own legend, then, if that is empty or throws or there is no
  // line, the listing's tooltip with the formulas under it.
  if (line >= 0) {
    try {
      const std::string legend = page::SlotLegend(Page, static_cast<std::size_t>(line));
      if (!legend.empty()) return QString::fromStdString(legend);
    } catch (...) {
      // Keys in the table always hash; the listing's legend stands in.
    }
  }
  const std::string formulas = page::FormulaLegend(Page);
  // Without formulas the tooltip stands alone, avoiding an empty last line.
  if (formulas.empty()) return Ui.lstHashTable->toolTip();
  return Ui.lstHashTable->toolTip() + QLatin1Char('\n') + QString::fromStdString(formulas);
}
