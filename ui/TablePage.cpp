#include "ui/TablePage.h"

#include "core/Conversions.h"
#include "page/Legend.h"
#include "page/PageOperations.h"
#include "page/StaleSettings.h"
#include "ui/ColumnScroll.h"
#include "ui/Controls.h"
#include "ui/MainToolBar.h"
#include "ui/PaletteInks.h"
#include "ui/FillPlay.h"
#include "ui/PageViewAdapter.h"
#include "ui/PerfAdapters.h"
#include "ui/ProbeWalk.h"
#include "ui/SlotListView.h"
#include "ui/SlotMapView.h"
#include "ui/StatisticsPanel.h"
#include "ui/TableSettingsGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <initializer_list>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

using namespace controls;

namespace {

constexpr int LeftControlWidth = TableSettingsGroup::ControlWidth;

// A fill's lines: it writes none.
class NoLines final : public LineSink {
 public:
  void AppendLine(std::string_view) override {}
};

// A resize of the window comes as many small steps: the map of a large table
// is laid out again once they pause.
constexpr int MapLayoutDelayMs = 50;

}  // namespace

TablePage::TablePage(QTabWidget &Pages, MainToolBar &ToolBar, QStatusBar &StatusBar,
                     const HandlerTraceHook &TraceHook)
    : QWidget(&Pages),
      Trace(TraceHook),
      // Called on the fill's thread: the delivery itself is queued to this one.
      FillRun([this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
              try {
                NoLines none;
                FillRun.Deliver(none);
              } catch (...) {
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
  BuildSettingsPanel();
  page->addWidget(new ColumnScroll(Ui.pnlLeft, this));
  BuildListing();
  page->addWidget(Ui.lstKeys);
  page->addWidget(Ui.pnlHashTable, 1);

  QLabel *operation = Ui.lblOperation = Label(&StatusBar, "lblOperation", "");
  // A long sentence is cut at the window's edge rather than widening the window.
  operation->setMinimumWidth(1);
  StatusBar.addPermanentWidget(operation);
  connect(&Pages, &QTabWidget::currentChanged, operation,
          [this, operation, &Pages] { operation->setVisible(Pages.currentWidget() == this); });
  ConnectEvents();
}

TablePage::~TablePage() { StopFill(); }

template <typename Operation, typename... More>
void TablePage::Run(Operation &&Op, More &&...Arguments) {
  PageViewAdapter view(Ui);
  Op(Page, view, std::forward<More>(Arguments)...);
}

// Settings, key operations and statistics.
void TablePage::BuildSettingsPanel() {
  QFrame *left = Ui.pnlLeft = Panel(this, "pnlLeft", true);
  auto *column = new QVBoxLayout(left);
  column->setContentsMargins(10, 6, 10, 4);
  column->setSpacing(1);

  QLabel *keyHash = Ui.lblKeyHash = Label(left, "lblKeyHash", "");
  inks::KeepTextInk(keyHash, {0, 0, 255});
  FollowFont(keyHash, [keyHash] { keyHash->setMinimumHeight(keyHash->fontMetrics().height() + 2); });
  // A key the function cannot read gets a sentence here: it wraps within the
  // column rather than widening it.
  keyHash->setWordWrap(true);
  keyHash->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  column->addWidget(keyHash);
  Ui.Settings = new TableSettingsGroup(*left, *column);
  // The formula editor's example key: the key field's, once it holds an integer.
  Ui.Settings->SetExampleKey([this] {
    try {
      return StrToInt(Ui.edtAddDeleteKey->text().toStdString());
    } catch (const ConversionError &) {
      return 31;
    }
  });

  column->addSpacing(2);
  const auto button = [&](QPushButton *&To, const char *Name, const char *Caption) {
    To = Button(left, Name, Caption, LeftControlWidth, 25);
    To->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  };
  // Buttons of one step share a row, so the column holds the probing ticks,
  // the key list and the statistics at the window's start size.
  const auto buttonRow = [&](std::initializer_list<QPushButton *> Buttons) {
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (QPushButton *b : Buttons) row->addWidget(b, 1);
    column->addLayout(row);
  };
  const auto rowButton = [&](QPushButton *&To, const char *Name, const char *Caption, int Width) {
    To = Button(left, Name, Caption, Width, 25);
    To->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  };
  const int half = (LeftControlWidth - 4) / 2;
  rowButton(Ui.btnCreateHashTable, "btnCreateHashTable", "&Create hash table", half);
  rowButton(Ui.btnClearTable, "btnClearTable", "Clear &table", half);
  buttonRow({Ui.btnCreateHashTable, Ui.btnClearTable});
  Ui.chkKeepKeys = CheckBox(left, "chkKeepKeys", "Keep keys on Create");
  column->addWidget(Ui.chkKeepKeys, 0, Qt::AlignLeft);
  // Its place is kept while it is hidden, so nothing below moves when it comes.
  QLabel *changed = Ui.lblSettingsChanged = Label(left, "lblSettingsChanged", "");
  changed->setWordWrap(true);
  changed->setMinimumWidth(LeftControlWidth);
  FollowFont(changed, [changed] {
    changed->setFixedHeight(2 * changed->fontMetrics().lineSpacing() + 2);
  });
  changed->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  inks::KeepTextInk(changed, {176, 0, 0});
  {
    QSizePolicy policy = changed->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    changed->setSizePolicy(policy);
  }
  changed->hide();
  column->addWidget(changed);
  Ui.edtAddDeleteKey = Named(new QLineEdit(Text("101001"), left), "edtAddDeleteKey");
  Ui.edtAddDeleteKey->setMinimumWidth(LeftControlWidth);
  column->addWidget(Ui.edtAddDeleteKey);
  {
    auto *list = new QHBoxLayout;
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(4);
    Ui.edtKeyList = Named(new QLineEdit(left), "edtKeyList");
    Ui.edtKeyList->setPlaceholderText(QStringLiteral("10 22 31 ..."));
    Ui.btnAddKeyList = Button(left, "btnAddKeyList", "Add list", 60, 25);
    list->addWidget(Ui.edtKeyList, 1);
    list->addWidget(Ui.btnAddKeyList);
    column->addLayout(list);
  }
  rowButton(Ui.btnAddKey, "btnAddKey", "Add &key", half);
  rowButton(Ui.btnDeleteKey, "btnDeleteKey", "&Delete key", half);
  buttonRow({Ui.btnAddKey, Ui.btnDeleteKey});
  button(Ui.btnFindKey, "btnFindKey", "Find ke&y");
  column->addWidget(Ui.btnFindKey);
  Ui.lblProbePath = Label(left, "lblProbePath", "");
  Ui.lblProbePath->setWordWrap(true);
  Ui.lblProbePath->setMinimumWidth(LeftControlWidth);
  column->addWidget(Ui.lblProbePath);
  Ui.chkAnimateProbes = CheckBox(left, "chkAnimateProbes", "Animate probes");
  Ui.chkStepThrough = CheckBox(left, "chkStepThrough", "Step through");
  {
    auto *ticks = new QHBoxLayout;
    ticks->setContentsMargins(0, 0, 0, 0);
    ticks->setSpacing(8);
    ticks->addWidget(Ui.chkAnimateProbes);
    ticks->addWidget(Ui.chkStepThrough);
    ticks->addStretch();
    column->addLayout(ticks);
  }
  column->addStretch();

  // The search cost of the table as it is, right above what an ideal hash
  // function would cost at the same load factor.
  column->addWidget(Ui.pnlStatistics = new StatisticsPanel(left));
  column->addWidget(Ui.pnlExpectations = new ExpectationsPanel(left));
}

// The key palette, and the slot listing under its load-factor bar.
void TablePage::BuildListing() {
  QListWidget *keys = Ui.lstKeys = Named(new QListWidget(this), "lstKeys");
  keys->setFixedWidth(80);
  keys->setFont(SansFont(10));
  keys->setSortingEnabled(true);
  keys->setSelectionMode(QAbstractItemView::ExtendedSelection);
  keys->setUniformItemSizes(true);
  keys->viewport()->setMouseTracking(true);

  QFrame *panel = Ui.pnlHashTable = Panel(this, "pnlHashTable", false);
  auto *table = new QVBoxLayout(panel);
  table->setContentsMargins(0, 0, 0, 0);
  table->setSpacing(1);
  QProgressBar *bar = Ui.barLoadFactor = Named(new QProgressBar(panel), "barLoadFactor");
  bar->setFixedHeight(8);
  bar->setTextVisible(false);
  bar->setRange(0, 100);
  bar->setValue(0);
  // The whole table at a glance, as wide as the listing below it.
  Ui.imgSlotMap = Named(new SlotMapView(panel), "imgSlotMap");
  Ui.lstHashTable = Named(new SlotListView(panel), "lstHashTable");
  Ui.lstHashTable->setFont(FixedFont(10));
  Ui.lstHashTable->SetItemHeight(ItemHeightForSize(10));
  table->addWidget(bar);
  table->addWidget(Ui.imgSlotMap);
  table->addWidget(Ui.lstHashTable, 1);
  // Under the listing, where the clusters it makes show: the left column has
  // no room left at the default size.
  {
    auto *fill = new QHBoxLayout;
    fill->setContentsMargins(2, 2, 2, 0);
    fill->setSpacing(4);
    Ui.lstFillLoad = ComboBox(panel, "lstFillLoad", true);
    AddItems(Ui.lstFillLoad, {"0.25", "0.50", "0.75", "0.90", "0.95"}, 1);
    FitWidth(Ui.lstFillLoad, 64, 4);
    Ui.lblFillLoad = Label(panel, "lblFillLoad", "Fill to load:");
    Ui.lblFillLoad->setBuddy(Ui.lstFillLoad);
    Ui.btnFillTable = Button(panel, "btnFillTable", "Fill", 64, 25);
    fill->addWidget(Ui.lblFillLoad);
    fill->addWidget(Ui.lstFillLoad);
    fill->addWidget(Ui.btnFillTable);
    fill->addStretch();
    table->addLayout(fill);
  }
  BuildStepPanel(*panel);
  table->addWidget(Ui.pnlSteps);
  Ui.Walk = new ProbeWalk(*Ui.lstHashTable, *Ui.imgSlotMap, this);
  Ui.Play = new FillPlay(this);
  FillProgressTimer = new QTimer(this);
  FillProgressTimer->setInterval(100);
  connect(FillProgressTimer, &QTimer::timeout, this, [this] {
    if (FillProgress) FillProgress->Show(FillRun.Progress());
  });
  Ui.MapLayoutTimer = new QTimer(this);
  Ui.MapLayoutTimer->setSingleShot(true);
  Ui.MapLayoutTimer->setInterval(MapLayoutDelayMs);
}

// The step's buttons and sentence in a row, the pseudocode under them; shown
// while "Step through" is ticked, so the listing keeps its room otherwise.
void TablePage::BuildStepPanel(QWidget &Panel) {
  QFrame *steps = Ui.pnlSteps = Named(new QFrame(&Panel), "pnlSteps");
  auto *column = new QVBoxLayout(steps);
  column->setContentsMargins(2, 2, 2, 2);
  column->setSpacing(2);
  auto *row = new QHBoxLayout;
  row->setSpacing(4);
  Ui.btnStepBack = Button(steps, "btnStepBack", "Back", 64, 25);
  Ui.btnStepForward = Button(steps, "btnStepForward", "Forward", 64, 25);
  Ui.btnStepEnd = Button(steps, "btnStepEnd", "End", 64, 25);
  Ui.btnStepBack->setShortcut(QKeySequence(Qt::Key_Left));
  Ui.btnStepForward->setShortcut(QKeySequence(Qt::Key_Right));
  for (QPushButton *b : {Ui.btnStepBack, Ui.btnStepForward, Ui.btnStepEnd}) {
    b->setEnabled(false);
    row->addWidget(b, 0, Qt::AlignTop);
  }
  Ui.lblStep = Label(steps, "lblStep", "");
  Ui.lblStep->setWordWrap(true);
  Ui.lblStep->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  Ui.lblStep->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(Ui.lblStep, 1);
  column->addLayout(row);
  Ui.txtPseudocode = Memo(steps, "txtPseudocode", FixedFont(9), false, Qt::ScrollBarAsNeeded,
                          Qt::ScrollBarAsNeeded);
  Ui.txtPseudocode->setReadOnly(true);
  Ui.txtPseudocode->setProperty("currentLine", 0);
  // The longest operation's lines without a scroll bar.
  FollowFont(Ui.txtPseudocode, [pane = Ui.txtPseudocode] {
    pane->setFixedHeight(13 * pane->fontMetrics().lineSpacing() + 12);
  });
  FollowFont(Ui.lblStep, [label = Ui.lblStep] {
    label->setMinimumHeight(2 * label->fontMetrics().lineSpacing() + 4);
  });
  column->addWidget(Ui.txtPseudocode);
  steps->hide();
  Ui.PlayRecordedSteps = [this] {
    Ui.Walk->StartSteps(Page.Steps.Steps.size(), [this](std::size_t Index) {
      try {
        Run(page::GoToStep, Index);
      } catch (...) {
        SlotwiseApplication::ReportCurrentException();
      }
    });
  };
}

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
          On(Ui.MapLayoutTimer, &QTimer::timeout, &TablePage::imgSlotMapResize,
             "imgSlotMapResize"),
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
          On(Ui.btnFindKey, &QPushButton::clicked, &TablePage::btnFindKeyClick,
             "btnFindKeyClick"),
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
          On(keys, &QListWidget::itemDoubleClicked, &TablePage::lstKeysDblClick,
             "lstKeysDblClick"),
          // Settings act only at the next creation: the page says so while they differ.
          On(Ui.Settings, &TableSettingsGroup::Changed, &TablePage::SettingsChange,
             "SettingsChange"),
          On(Ui.Settings->FormulaFunctionsBox(), &QCheckBox::toggled,
             &TablePage::chkFormulaFunctionsClick, "chkFormulaFunctionsClick"),
      });
  listing->SetDrawItemHook(
      Traced(Trace, "lstHashTableDrawItem", this, &TablePage::lstHashTableDrawItem));
  Ui.imgSlotMap->SetPointHook(Traced(Trace, "imgSlotMapMouse", this, &TablePage::imgSlotMapMouse));
  Ui.imgSlotMap->SetShownSource([listing] { return listing->ShownLines(); });
  connect(listing, &SlotListView::ShownLinesChanged, Ui.imgSlotMap,
          qOverload<>(&QWidget::update));
  connect(Ui.imgSlotMap, &SlotMapView::Resized, Ui.MapLayoutTimer, qOverload<>(&QTimer::start));
  for (QObject *watched : {static_cast<QObject *>(listing), static_cast<QObject *>(keys),
                           static_cast<QObject *>(keys->viewport()),
                           static_cast<QObject *>(listing->viewport())})
    watched->installEventFilter(this);
}

bool TablePage::eventFilter(QObject *Watched, QEvent *Event) {
  QListWidget *keys = Ui.lstKeys;
  SlotListView *listing = Ui.lstHashTable;
  if (Watched == keys && Event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(Event);
    const auto press = Traced(Trace, "lstKeysKeyPress", this, &TablePage::lstKeysKeyPress);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      press('\r');
      return true;  // consumed: the list does not act on Enter
    }
    const QString text = key->text();
    if (text.size() == 1 && text.at(0).unicode() < 128) press(static_cast<char>(text.at(0).unicode()));
    return false;
  }
  if (Watched == keys->viewport() && Event->type() == QEvent::MouseMove) {
    Traced(Trace, "lstKeysMouseMove", this, &TablePage::lstKeysMouseMove)(
        static_cast<QMouseEvent *>(Event)->position().toPoint());
    return false;
  }
  if (Watched == listing->viewport() && Event->type() == QEvent::ToolTip) {
    const auto *help = static_cast<QHelpEvent *>(Event);
    const int line = listing->LineAt(help->pos());
    // Kept while the pointer stays on its line; below the lines, until it moves.
    QToolTip::showText(help->globalPos(), ListingToolTip(help->pos()), listing->viewport(),
                       line >= 0 ? listing->LineRect(line) : QRect());
    return true;
  }
  if (Watched == listing && Event->type() == QEvent::KeyRelease) {
    const auto *key = static_cast<QKeyEvent *>(Event);
    if (!key->isAutoRepeat())
      Traced(Trace, "lstHashTableKeyUp", this, &TablePage::lstHashTableKeyUp)(key->key());
    return false;
  }
  return QWidget::eventFilter(Watched, Event);
}

int TablePage::ItemHeightForSize(int Size) {
  if (Size >= 2 && Size <= 30 && static_cast<std::size_t>(Size) < ItemHeights.size())
    return ItemHeights[static_cast<std::size_t>(Size)];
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
  Run(page::DumpTable, std::move(Table), Primary, Secondary);
}

// Points the slot listing at the page state: its line count and its lines.
void TablePage::ConnectSlotListing() {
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

void TablePage::btnDeleteSelectedEntriesClick() { Run(page::DeleteSelectedEntries); }

void TablePage::spnDisplayColumnsClick() { Ui.lstHashTable->SetColumns(Ui.Tools->DisplayColumns()); }

void TablePage::chkOwnerDrawClick() { Ui.lstHashTable->SetOwnerDraw(Ui.Tools->OwnerDraw()); }

void TablePage::spnFontSizeClick() {
  QFont font = Ui.lstHashTable->font();
  font.setPointSize(Ui.Tools->FontSize());
  Ui.lstHashTable->setFont(font);
  Ui.lstHashTable->SetItemHeight(ItemHeightForSize(Ui.lstHashTable->font().pointSize()));
}

void TablePage::chkBoldClick() {
  QFont font = Ui.lstHashTable->font();
  font.setBold(Ui.Tools->Bold());
  Ui.lstHashTable->setFont(font);
}

// --- The page's own controls ---------------------------------------------------

void TablePage::lstHashTableClick() { Run(page::ClickListingLine); }

void TablePage::lstHashTableDblClick() { Run(page::DeleteSelectedEntries); }

// Draws line i from slot i as it is now, also while the listing shows a dump.
// The toolkit forbids processing events while painting, so this does not.
void TablePage::lstHashTableDrawItem(int Line, QPainter *Painter, const QRect &Rect,
                                     bool Selected) {
  if (Line < 0) return;
  const auto line = static_cast<std::size_t>(Line);
  const QPalette &colours = Ui.lstHashTable->palette();
  // The light palette's inks, or lighter ones that read on a dark base.
  const inks::ListingInks &lineInks = inks::ListingInksFor(colours);
  QColor ink(0, 0, 0);
  QColor background = colours.color(QPalette::Active, QPalette::Base);
  switch (page::InkOfLine(Page, line, Selected)) {
    case page::LineInk::Selected:
      ink = lineInks.Selected;
      background = colours.color(QPalette::Active, QPalette::Highlight);
      break;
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
  Ui.Walk->Stop();
  Ui.pnlSteps->setVisible(on);
  if (on) {
    Run(page::ShowStep);
    return;
  }
  Ui.imgSlotMap->SetCurrentSlot(-1);
  Run(page::RefreshPage);
}

void TablePage::btnStepBackClick() { Run(page::StepBack); }

void TablePage::btnStepForwardClick() { Run(page::StepForward); }

void TablePage::btnStepEndClick() { Run(page::StepEnd); }

// --- Fill ------------------------------------------------------------------------

// What a fill on the worker thread holds: the table, its key generator and,
// at the end, what it did. Shared with the thread, which may outlive the page.
struct TablePage::FillJob {
  std::unique_ptr<PageTable> Table;
  page::FillKeys Keys;
  page::FillOutcome Outcome;
};

bool TablePage::FillRunning() const noexcept { return Filling.has_value(); }

void TablePage::btnFillTableClick() {
  if (Ui.Play->Running()) {
    Ui.Play->Stop();
    return;
  }
  if (FillRun.Busy()) {
    FillRun.RequestStop();
    return;
  }
  PageViewAdapter view(Ui);
  const std::optional<page::FillPlan> plan = page::PlanFill(Page, view);
  if (plan) StartFill(*plan);
}

void TablePage::ShowFillGoing(bool Going) {
  Ui.btnFillTable->setText(Going ? Text("Stop") : Text("Fill"));
}

void TablePage::StartFill(const page::FillPlan &Plan) {
  Ui.Walk->Stop();
  FillSoFar = {};
  if (Plan.Mode == page::FillMode::Background) {
    StartBackgroundFill(Plan);
    return;
  }
  PageViewAdapter view(Ui);
  if (Plan.Mode == page::FillMode::AtOnce) {
    page::FillSome(Page, view, Plan, Plan.Wanted, FillSoFar);
    return;
  }
  // About three seconds of play, whatever the number of keys.
  const std::uint32_t perTick = std::max<std::uint32_t>(1, Plan.Wanted / 50);
  Filling = Plan;
  ShowFillGoing(true);
  Ui.Play->Start(
      [this, perTick] {
        PageViewAdapter tickView(Ui);
        const bool over = !Filling || page::FillSome(Page, tickView, *Filling, perTick, FillSoFar);
        if (over) {
          Filling.reset();
          ShowFillGoing(false);
        }
        return over;
      },
      [this] {
        if (!Filling) return;
        const page::FillPlan plan = *std::exchange(Filling, std::nullopt);
        ShowFillGoing(false);
        FillSoFar.End = page::FillEnd::Stopped;
        PageViewAdapter endView(Ui);
        page::ShowFillEnd(Page, endView, plan, FillSoFar);
      });
}

// The table goes to the worker thread and comes back at the end; meanwhile
// the page shows no table and only "Stop" acts on it.
void TablePage::StartBackgroundFill(const page::FillPlan &Plan) {
  auto job = std::make_shared<FillJob>();
  job->Table = std::move(Page.CurrentTable);
  job->Keys = Page.Fill;
  BackgroundFill = job;
  Filling = Plan;
  page::ForgetCounts(Page);
  Page.Steps = {};  // a fill this large is not recorded
  if (Ui.chkStepThrough->isChecked()) Run(page::ShowStep);
  PageViewAdapter view(Ui);
  view.ResetListing();
  view.EnableControls(PageControls::LeftPanel, false);
  view.EnableControls(PageControls::TableTools, false);
  Ui.btnFillTable->setEnabled(true);
  ShowFillGoing(true);
  FillProgress = std::make_unique<ProgressIndicator>(
      *Ui.Status, Text("Filling to load %1").arg(QString::fromStdString(Plan.LoadText)));
  FillProgressTimer->start();
  FillRun.Start(
      [job, load = Plan.Load, wanted = Plan.Wanted](BackgroundRun::Context &C) {
        C.Progress.BeginStep(wanted);
        job->Outcome = page::FillTable(*job->Table, job->Keys, load,
                                       std::numeric_limits<std::uint32_t>::max(),
                                       [&C](std::uint32_t Added) {
                                         C.Progress.SetDone(Added);
                                         return !C.Stop.IsSet();
                                       });
      },
      [this](std::exception_ptr Failure) { FinishBackgroundFill(Failure); });
}

// The table comes back with the keys added, also after a failure; a table the
// page got meanwhile (a distribution test's) stays, being the newer.
void TablePage::FinishBackgroundFill(std::exception_ptr Failure) {
  FillProgressTimer->stop();
  FillProgress.reset();
  const std::shared_ptr<FillJob> job = std::exchange(BackgroundFill, nullptr);
  const std::optional<page::FillPlan> plan = std::exchange(Filling, std::nullopt);
  ShowFillGoing(false);
  PageViewAdapter view(Ui);
  if (job && !Page.CurrentTable) {
    Page.CurrentTable = std::move(job->Table);
    Page.Fill = job->Keys;
  }
  page::ForgetCounts(Page);
  if (Failure) {
    page::RefreshPage(Page, view);
    std::rethrow_exception(Failure);
  }
  if (job && plan) page::ShowFillEnd(Page, view, *plan, job->Outcome);
}

void TablePage::StopFill() {
  if (Ui.Play != nullptr && Ui.Play->Running()) Ui.Play->Stop();
  if (!FillRun.Busy()) return;
  try {
    NoLines none;
    FillRun.StopAndDeliver(none);
  } catch (...) {
    SlotwiseApplication::ReportCurrentException();
  }
}

void TablePage::lstKeysClick() { Run(page::ClickPalette); }

void TablePage::lstKeysDblClick() { Run(page::AddSelectedKeys); }

void TablePage::lstKeysKeyPress(char Key) {
  if (Key == '\r') Run(page::AddSelectedKeys);
}

void TablePage::lstKeysMouseMove(const QPoint &Pos) {
  const QListWidgetItem *item = Ui.lstKeys->itemAt(Pos);  // none below the last item
  const int row = item != nullptr ? Ui.lstKeys->row(item) : -1;
  Run(page::HoverPalette, row < 0 ? std::nullopt : std::optional<std::size_t>(row));
}

void TablePage::imgSlotMapMouse(const QPoint &Pos) { Run(page::ClickSlotMap, Pos.x(), Pos.y()); }

void TablePage::imgSlotMapResize() { Run(page::ShowSlotMap); }

void TablePage::SettingsChange() { Run(page::ShowSettingsState); }

QString TablePage::ListingToolTip(const QPoint &Pos) const {
  const int line = Ui.lstHashTable->LineAt(Pos);
  if (line >= 0) {
    try {
      const std::string legend = page::SlotLegend(Page, static_cast<std::size_t>(line));
      if (!legend.empty()) return QString::fromStdString(legend);
    } catch (...) {
      // Keys in the table always hash; the listing's legend stands in.
    }
  }
  const std::string formulas = page::FormulaLegend(Page);
  if (formulas.empty()) return Ui.lstHashTable->toolTip();
  return Ui.lstHashTable->toolTip() + QLatin1Char('\n') + QString::fromStdString(formulas);
}
