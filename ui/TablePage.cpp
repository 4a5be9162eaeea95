#include "ui/TablePage.h"

#include "ui/Controls.h"
#include "page/Feedback.h"
#include "ui/FunctionLists.h"
#include "core/HashFunctions.h"
#include "page/Legend.h"
#include "ui/MainToolBar.h"
#include "page/PageOperations.h"
#include "ui/PageViewAdapter.h"
#include "ui/ProbeWalk.h"
#include "page/StaleSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

using namespace controls;

namespace {

constexpr int LeftControlWidth = 157;
// Start selections of the function lists: "Simple" and "None (Linear probing)".
constexpr int PrimaryStartIndex = 2;
constexpr int SecondaryStartIndex = 0;

// A resize of the window comes as many small steps: the map of a large table
// is laid out again once they pause.
constexpr int MapLayoutDelayMs = 50;

QColor Colour(const page::Rgb &C) { return {C.R, C.G, C.B}; }

// A lowered panel draws its lower and right edges in the light shade, which
// vanishes against the page: the statistics frames get a border seen all round.
void WholeBorder(QFrame *Frame) {
  Frame->setFrameShape(QFrame::StyledPanel);
  Frame->setFrameShadow(QFrame::Sunken);
}

}  // namespace

TablePage::TablePage(QTabWidget &Pages, MainToolBar &ToolBar, QStatusBar &StatusBar,
                     const HandlerTraceHook &TraceHook)
    : QWidget(&Pages), Tools(ToolBar), Status(StatusBar), Trace(TraceHook) {
  setObjectName(QStringLiteral("shtHashTable"));
  Pages.addTab(this, Text("Interactive hash table"));
  auto *page = new QHBoxLayout(this);
  page->setContentsMargins(2, 2, 2, 2);
  page->setSpacing(2);
  BuildSettingsPanel();
  page->addWidget(pnlLeft);
  BuildListing();
  page->addWidget(lstKeys);
  page->addWidget(pnlHashTable, 1);

  lblOperation = Label(&Status, "lblOperation", "");
  // A long sentence is cut at the window's edge rather than widening the window.
  lblOperation->setMinimumWidth(1);
  Status.addPermanentWidget(lblOperation);
  connect(&Pages, &QTabWidget::currentChanged, lblOperation,
          [this, &Pages] { lblOperation->setVisible(Pages.currentWidget() == this); });
  ConnectEvents();
}

// Settings, key operations and statistics.
void TablePage::BuildSettingsPanel() {
  pnlLeft = Panel(this, "pnlLeft", true);
  pnlLeft->setFixedWidth(181);
  auto *left = new QVBoxLayout(pnlLeft);
  left->setContentsMargins(10, 6, 10, 4);
  left->setSpacing(4);

  lblKeyHash = Label(pnlLeft, "lblKeyHash", "");
  {
    QPalette palette = lblKeyHash->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    lblKeyHash->setPalette(palette);
  }
  lblKeyHash->setMinimumHeight(lblKeyHash->fontMetrics().height() + 2);
  left->addWidget(lblKeyHash);

  auto *sizes = new QGridLayout;
  sizes->setContentsMargins(0, 0, 0, 0);
  sizes->setHorizontalSpacing(4);
  sizes->setVerticalSpacing(4);
  auto settingRow = [&](int row, QLabel *&label, const char *labelName, const char *text,
                        QComboBox *&box, const char *boxName) {
    box = ComboBox(pnlLeft, boxName, true);
    box->setFixedWidth(73);
    label = Label(pnlLeft, labelName, text);
    label->setBuddy(box);
    sizes->addWidget(label, row, 0);
    sizes->addWidget(box, row, 1, Qt::AlignRight);
  };
  settingRow(0, lblInitialTableSize, "lblInitialTableSize",
             "&Initial table size:", lstInitialTableSize, "lstInitialTableSize");
  settingRow(1, lblMaxLoadFactor, "lblMaxLoadFactor", "Max load &factor:", lstMaxLoadFactor,
             "lstMaxLoadFactor");
  settingRow(2, lblGrowthFactor, "lblGrowthFactor", "Gro&wth factor:", lstGrowthFactor,
             "lstGrowthFactor");
  left->addLayout(sizes);

  grpDeletionPolicy = Named(new QGroupBox(Text("Deletion Policy"), pnlLeft), "grpDeletionPolicy");
  auto *policy = new QHBoxLayout(grpDeletionPolicy);
  policy->setContentsMargins(8, 2, 8, 4);
  radMark = Named(new QRadioButton(Text("Mark"), grpDeletionPolicy), "radMark");
  radPack = Named(new QRadioButton(Text("Pack"), grpDeletionPolicy), "radPack");
  radPack->setChecked(true);
  policy->addWidget(radMark);
  policy->addWidget(radPack);
  left->addWidget(grpDeletionPolicy);

  auto functionChoice = [&](QLabel *&label, const char *labelName, const char *text,
                            QComboBox *&box, const char *boxName) {
    label = Label(pnlLeft, labelName, text);
    box = ComboBox(pnlLeft, boxName, false);
    box->setFixedWidth(LeftControlWidth);
    label->setBuddy(box);
    left->addWidget(label);
    left->addWidget(box);
  };
  functionChoice(lblPrimaryHashFunction, "lblPrimaryHashFunction", "&Primary hash function",
                 lstPrimaryHashFunction, "lstPrimaryHashFunction");
  functionChoice(lblSecondaryHashFunction, "lblSecondaryHashFunction", "&Secondary hash function",
                 lstSecondaryHashFunction, "lstSecondaryHashFunction");

  left->addSpacing(4);
  btnCreateHashTable =
      Button(pnlLeft, "btnCreateHashTable", "&Create hash table", LeftControlWidth, 25);
  btnClearTable = Button(pnlLeft, "btnClearTable", "Clear &table", LeftControlWidth, 25);
  left->addWidget(btnCreateHashTable);
  left->addWidget(btnClearTable);
  // Its place is kept while it is hidden, so nothing below moves when it comes.
  lblSettingsChanged = Label(pnlLeft, "lblSettingsChanged", "");
  lblSettingsChanged->setWordWrap(true);
  lblSettingsChanged->setFixedWidth(LeftControlWidth);
  lblSettingsChanged->setFixedHeight(2 * lblSettingsChanged->fontMetrics().lineSpacing() + 2);
  lblSettingsChanged->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  {
    QPalette palette = lblSettingsChanged->palette();
    palette.setColor(QPalette::WindowText, QColor(176, 0, 0));
    lblSettingsChanged->setPalette(palette);
    QSizePolicy policy = lblSettingsChanged->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    lblSettingsChanged->setSizePolicy(policy);
  }
  lblSettingsChanged->hide();
  left->addWidget(lblSettingsChanged);
  edtAddDeleteKey = Named(new QLineEdit(Text("101001"), pnlLeft), "edtAddDeleteKey");
  edtAddDeleteKey->setFixedWidth(LeftControlWidth);
  left->addWidget(edtAddDeleteKey);
  btnAddKey = Button(pnlLeft, "btnAddKey", "Add &key", LeftControlWidth, 25);
  btnDeleteKey = Button(pnlLeft, "btnDeleteKey", "&Delete key", LeftControlWidth, 25);
  btnFindKey = Button(pnlLeft, "btnFindKey", "Find ke&y", LeftControlWidth, 25);
  left->addWidget(btnAddKey);
  left->addWidget(btnDeleteKey);
  left->addWidget(btnFindKey);
  lblProbePath = Label(pnlLeft, "lblProbePath", "");
  lblProbePath->setWordWrap(true);
  lblProbePath->setFixedWidth(LeftControlWidth);
  left->addWidget(lblProbePath);
  chkAnimateProbes = CheckBox(pnlLeft, "chkAnimateProbes", "Animate probes");
  left->addWidget(chkAnimateProbes);
  left->addStretch();

  pnlStatistics = Panel(pnlLeft, "pnlStatistics", true);
  pnlStatistics->setFixedHeight(108);
  auto *stats = new QGridLayout(pnlStatistics);
  stats->setContentsMargins(6, 4, 10, 4);
  stats->setHorizontalSpacing(8);
  stats->setVerticalSpacing(0);
  struct StatisticRow {
    QLabel *&Caption;
    const char *CaptionName;
    const char *Text;
    QLabel *&Value;
    const char *ValueName;
  };
  const StatisticRow rows[] = {
      {lblProbes_, "lblProbes_", "Probes:", lblProbes, "lblProbes"},
      {lblAveProbes_, "lblAveProbes_", "Ave probes:", lblAveProbes, "lblAveProbes"},
      {lblExpansions_, "lblExpansions_", "Expansions:", lblExpansions, "lblExpansions"},
      {lblTableSize_, "lblTableSize_", "Table size:", lblTableSize, "lblTableSize"},
      {lblItemCount_, "lblItemCount_", "Item count:", lblItemCount, "lblItemCount"},
      {lblLoadFactor_, "lblLoadFactor_", "Load factor:", lblLoadFactor, "lblLoadFactor"},
  };
  const auto addRows = [](QFrame *Panel, QGridLayout *Grid, const auto &Rows) {
    int row = 0;
    for (const StatisticRow &r : Rows) {
      r.Caption = Label(Panel, r.CaptionName, r.Text);
      r.Value = Label(Panel, r.ValueName, "");
      r.Caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      r.Value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      Grid->addWidget(r.Caption, row, 0);
      Grid->addWidget(r.Value, row, 1);
      ++row;
    }
    Grid->setColumnStretch(1, 1);
  };
  addRows(pnlStatistics, stats, rows);
  left->addWidget(pnlStatistics);
  WholeBorder(pnlStatistics);

  // The search cost of the table as it is, right above what an ideal hash
  // function would cost at the same load factor.
  pnlExpectations = Panel(pnlLeft, "pnlExpectations", true);
  pnlExpectations->setFixedHeight(56);
  auto *expected = new QGridLayout(pnlExpectations);
  expected->setContentsMargins(6, 4, 10, 4);
  expected->setHorizontalSpacing(8);
  expected->setVerticalSpacing(0);
  const StatisticRow expectationRows[] = {
      {lblSearchCost_, "lblSearchCost_", "Search cost:", lblSearchCost, "lblSearchCost"},
      {lblExpectedHit_, "lblExpectedHit_", "Uniform hit:", lblExpectedHit, "lblExpectedHit"},
      {lblExpectedMiss_, "lblExpectedMiss_", "Uniform miss:", lblExpectedMiss, "lblExpectedMiss"},
  };
  addRows(pnlExpectations, expected, expectationRows);
  left->addWidget(pnlExpectations);
  WholeBorder(pnlExpectations);
}

// The key palette, and the slot listing under its load-factor bar.
void TablePage::BuildListing() {
  lstKeys = Named(new QListWidget(this), "lstKeys");
  lstKeys->setFixedWidth(80);
  lstKeys->setFont(SansFont(10));
  lstKeys->setSortingEnabled(true);
  lstKeys->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lstKeys->setUniformItemSizes(true);
  lstKeys->viewport()->setMouseTracking(true);

  pnlHashTable = Panel(this, "pnlHashTable", false);
  auto *table = new QVBoxLayout(pnlHashTable);
  table->setContentsMargins(0, 0, 0, 0);
  table->setSpacing(1);
  barLoadFactor = Named(new QProgressBar(pnlHashTable), "barLoadFactor");
  barLoadFactor->setFixedHeight(8);
  barLoadFactor->setTextVisible(false);
  barLoadFactor->setRange(0, 100);
  barLoadFactor->setValue(0);
  // The whole table at a glance, as wide as the listing below it.
  imgSlotMap = Named(new SlotMapView(pnlHashTable), "imgSlotMap");
  lstHashTable = Named(new SlotListView(pnlHashTable), "lstHashTable");
  lstHashTable->setFont(FixedFont(10));
  lstHashTable->SetItemHeight(ItemHeightForSize(10));
  table->addWidget(barLoadFactor);
  table->addWidget(imgSlotMap);
  table->addWidget(lstHashTable, 1);
  Walk = new ProbeWalk(*lstHashTable, *imgSlotMap, this);
  MapLayoutTimer = new QTimer(this);
  MapLayoutTimer->setSingleShot(true);
  MapLayoutTimer->setInterval(MapLayoutDelayMs);
}

void TablePage::ConnectEvents() {
  connect(lstHashTable, &QAbstractItemView::clicked, this,
          Guarded(this, &TablePage::lstHashTableClick));
  connect(lstHashTable, &QAbstractItemView::doubleClicked, this,
          Guarded(this, &TablePage::lstHashTableDblClick));
  lstHashTable->SetDrawItemHook(Guarded(this, &TablePage::lstHashTableDrawItem));
  lstHashTable->installEventFilter(this);

  imgSlotMap->SetPointHook(Guarded(this, &TablePage::imgSlotMapMouse));
  const SlotListView *listing = lstHashTable;
  imgSlotMap->SetShownSource([listing] { return listing->ShownLines(); });
  connect(lstHashTable, &SlotListView::ShownLinesChanged, imgSlotMap,
          qOverload<>(&QWidget::update));
  connect(imgSlotMap, &SlotMapView::Resized, MapLayoutTimer, qOverload<>(&QTimer::start));
  connect(MapLayoutTimer, &QTimer::timeout, this, Guarded(this, &TablePage::imgSlotMapResize));

  connect(btnCreateHashTable, &QPushButton::clicked, this,
          Guarded(this, &TablePage::btnCreateHashTableClick));
  connect(btnClearTable, &QPushButton::clicked, this,
          Guarded(this, &TablePage::btnClearTableClick));
  connect(edtAddDeleteKey, &QLineEdit::textChanged, this,
          Guarded(this, &TablePage::edtAddDeleteKeyChange));
  connect(btnAddKey, &QPushButton::clicked, this, Guarded(this, &TablePage::btnAddKeyClick));
  // Return in the key box does what "Add key" does.
  connect(edtAddDeleteKey, &QLineEdit::returnPressed, this,
          Guarded(this, &TablePage::btnAddKeyClick));
  connect(btnDeleteKey, &QPushButton::clicked, this, Guarded(this, &TablePage::btnDeleteKeyClick));
  connect(btnFindKey, &QPushButton::clicked, this, Guarded(this, &TablePage::btnFindKeyClick));

  connect(lstKeys, &QListWidget::itemClicked, this, Guarded(this, &TablePage::lstKeysClick));
  connect(lstKeys, &QListWidget::itemDoubleClicked, this,
          Guarded(this, &TablePage::lstKeysDblClick));
  lstKeys->installEventFilter(this);
  lstKeys->viewport()->installEventFilter(this);
  lstHashTable->viewport()->installEventFilter(this);

  // Settings act only at the next creation: the page says so while they differ.
  for (QComboBox *box : {lstInitialTableSize, lstMaxLoadFactor, lstGrowthFactor})
    connect(box, &QComboBox::currentTextChanged, this, Guarded(this, &TablePage::SettingsChange));
  for (QComboBox *box : {lstPrimaryHashFunction, lstSecondaryHashFunction})
    connect(box, &QComboBox::currentIndexChanged, this, Guarded(this, &TablePage::SettingsChange));
  connect(radPack, &QRadioButton::toggled, this, Guarded(this, &TablePage::SettingsChange));
}

bool TablePage::eventFilter(QObject *Watched, QEvent *Event) {
  if (Watched == lstKeys && Event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(Event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      Guarded(this, &TablePage::lstKeysKeyPress)('\r');
      return true;  // consumed: the list does not act on Enter
    }
    const QString text = key->text();
    if (text.size() == 1 && text.at(0).unicode() < 128)
      Guarded(this, &TablePage::lstKeysKeyPress)(static_cast<char>(text.at(0).unicode()));
    return false;
  }
  if (Watched == lstKeys->viewport() && Event->type() == QEvent::MouseMove) {
    Guarded(this,
            &TablePage::lstKeysMouseMove)(static_cast<QMouseEvent *>(Event)->position().toPoint());
    return false;
  }
  if (Watched == lstHashTable->viewport() && Event->type() == QEvent::ToolTip) {
    const auto *help = static_cast<QHelpEvent *>(Event);
    const int line = lstHashTable->LineAt(help->pos());
    // Kept while the pointer stays on its line; below the lines, until it moves.
    QToolTip::showText(help->globalPos(), ListingToolTip(help->pos()), lstHashTable->viewport(),
                       line >= 0 ? lstHashTable->LineRect(line) : QRect());
    return true;
  }
  if (Watched == lstHashTable && Event->type() == QEvent::KeyRelease) {
    const auto *key = static_cast<QKeyEvent *>(Event);
    if (!key->isAutoRepeat()) Guarded(this, &TablePage::lstHashTableKeyUp)(key->key());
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

void TablePage::FillSettingsLists() {
  for (std::size_t i = 0; i < ClassicCatalogueSize; ++i) {
    const QString name = Text(HashCatalogue[i].Name);
    lstSecondaryHashFunction->addItem(name);
    if (i >= FirstPrimaryEntry) lstPrimaryHashFunction->addItem(name);
  }
  lstPrimaryHashFunction->setCurrentIndex(PrimaryStartIndex);
  lstSecondaryHashFunction->setCurrentIndex(SecondaryStartIndex);

  AddItems(lstInitialTableSize,
           {"5", "7", "11", "13", "17", "47", "79", "101", "251", "503", "1009", "1657", "2027"},
           0);
  AddItems(lstMaxLoadFactor,
           {"0.100", "0.200", "0.250", "0.333", "0.400", "0.500", "0.667", "0.750", "0.800",
            "0.850", "0.900", "0.950"},
           7);
  AddItems(lstGrowthFactor, {"1.10", "1.25", "1.33", "1.50", "1.67", "1.75", "2.00", "3.00"}, 6);
}

void TablePage::ShowModernHashFunctions(bool On) {
  functionlists::ShowModernEntries(*lstPrimaryHashFunction, FirstPrimaryEntry, On,
                                   PrimaryStartIndex);
  functionlists::ShowModernEntries(*lstSecondaryHashFunction, 0, On, SecondaryStartIndex);
}

QStringList TablePage::MaxLoadFactorItems() const {
  QStringList items;
  for (int i = 0; i < lstMaxLoadFactor->count(); ++i) items << lstMaxLoadFactor->itemText(i);
  return items;
}

void TablePage::SetColumns(int Columns) { lstHashTable->SetColumns(Columns); }

void TablePage::CreateTable() {
  PageViewAdapter view(*this);
  page::CreateTable(Page, view);
}

void TablePage::DumpTable(std::unique_ptr<PageTable> Table, HashFunction Primary,
                          HashFunction Secondary) {
  PageViewAdapter view(*this);
  page::DumpTable(Page, view, std::move(Table), Primary, Secondary);
}

// Points the slot listing at the page state: its line count and its lines.
void TablePage::ConnectSlotListing() {
  const PageState *state = &Page;
  lstHashTable->SetLineSource([state] { return page::ListingLineCount(*state); },
                              [state](std::size_t line) -> std::string {
                                // Painting must not throw; stored keys always hash.
                                try {
                                  return page::ListingLine(*state, line);
                                } catch (...) {
                                  return {};
                                }
                              });
  imgSlotMap->SetTipSource([state](std::uint32_t cell) -> std::string {
    try {
      return page::SlotMapTip(*state, cell);
    } catch (...) {
      return {};
    }
  });
}

void TablePage::InitPageTexts() {
  ConnectSlotListing();
  PageViewAdapter view(*this);
  page::InitPageTexts(view);
}

void TablePage::FillKeyPalette() {
  PageViewAdapter view(*this);
  page::FillKeyPalette(view);
}

void TablePage::RefreshPage() {
  PageViewAdapter view(*this);
  page::RefreshPage(Page, view);
}

// --- Tool bar ------------------------------------------------------------------

void TablePage::btnAddSelectedKeysClick() {
  TraceHandler("btnAddSelectedKeysClick");
  PageViewAdapter view(*this);
  page::AddSelectedKeys(Page, view);
}

void TablePage::btnDeleteSelectedEntriesClick() {
  TraceHandler("btnDeleteSelectedEntriesClick");
  PageViewAdapter view(*this);
  page::DeleteSelectedEntries(Page, view);
}

void TablePage::spnDisplayColumnsClick() {
  TraceHandler("spnDisplayColumnsClick");
  lstHashTable->SetColumns(Tools.DisplayColumns());
}

void TablePage::chkOwnerDrawClick() {
  TraceHandler("chkOwnerDrawClick");
  lstHashTable->SetOwnerDraw(Tools.OwnerDraw());
}

void TablePage::spnFontSizeClick() {
  TraceHandler("spnFontSizeClick");
  QFont font = lstHashTable->font();
  font.setPointSize(Tools.FontSize());
  lstHashTable->setFont(font);
  lstHashTable->SetItemHeight(ItemHeightForSize(lstHashTable->font().pointSize()));
}

void TablePage::chkBoldClick() {
  TraceHandler("chkBoldClick");
  QFont font = lstHashTable->font();
  font.setBold(Tools.Bold());
  lstHashTable->setFont(font);
}

// --- The page's own controls ---------------------------------------------------

void TablePage::lstHashTableClick() {
  TraceHandler("lstHashTableClick");
  PageViewAdapter view(*this);
  page::ClickListingLine(Page, view);
}

void TablePage::lstHashTableDblClick() {
  TraceHandler("lstHashTableDblClick");
  PageViewAdapter view(*this);
  page::DeleteSelectedEntries(Page, view);
}

// Draws line i from slot i as it is now, also while the listing shows a dump.
// The toolkit forbids processing events while painting, so this does not.
void TablePage::lstHashTableDrawItem(int Line, QPainter *Painter, const QRect &Rect,
                                     bool Selected) {
  TraceHandler("lstHashTableDrawItem");
  if (Line < 0) return;
  const auto line = static_cast<std::size_t>(Line);
  QColor ink(0, 0, 0);
  QColor background = lstHashTable->palette().color(QPalette::Active, QPalette::Base);
  switch (page::InkOfLine(Page, line, Selected)) {
    case page::LineInk::Selected:
      ink = QColor(255, 255, 255);
      background = lstHashTable->palette().color(QPalette::Active, QPalette::Highlight);
      break;
    case page::LineInk::Black:
      ink = Colour(page::ProbeInks[0]);
      break;
    case page::LineInk::Blue:
      ink = Colour(page::ProbeInks[1]);
      break;
    case page::LineInk::Red:
      ink = Colour(page::ProbeInks[2]);
      break;
    case page::LineInk::Grey:
      ink = Colour(page::ProbeInks[3]);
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
  Painter->setFont(lstHashTable->font());
  Painter->drawText(Rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    QString::fromStdString(text));
}

void TablePage::lstHashTableKeyUp(int Key) {
  TraceHandler("lstHashTableKeyUp");
  if (Key != Qt::Key_Delete) return;
  PageViewAdapter view(*this);
  page::DeleteSelectedEntries(Page, view);
}

void TablePage::btnCreateHashTableClick() {
  TraceHandler("btnCreateHashTableClick");
  PageViewAdapter view(*this);
  page::CreateTable(Page, view);
}

void TablePage::btnClearTableClick() {
  TraceHandler("btnClearTableClick");
  PageViewAdapter view(*this);
  page::ClearTable(Page, view);
}

void TablePage::edtAddDeleteKeyChange() {
  TraceHandler("edtAddDeleteKeyChange");
  PageViewAdapter view(*this);
  page::ShowKeyHash(Page, view, view.KeyText());
}

void TablePage::btnAddKeyClick() {
  TraceHandler("btnAddKeyClick");
  PageViewAdapter view(*this);
  page::AddKey(Page, view);
}

void TablePage::btnDeleteKeyClick() {
  TraceHandler("btnDeleteKeyClick");
  PageViewAdapter view(*this);
  page::DeleteKey(Page, view);
}

void TablePage::btnFindKeyClick() {
  TraceHandler("btnFindKeyClick");
  PageViewAdapter view(*this);
  page::FindKey(Page, view);
}

void TablePage::lstKeysClick() {
  TraceHandler("lstKeysClick");
  PageViewAdapter view(*this);
  page::ClickPalette(Page, view);
}

void TablePage::lstKeysDblClick() {
  TraceHandler("lstKeysDblClick");
  PageViewAdapter view(*this);
  page::AddSelectedKeys(Page, view);
}

void TablePage::lstKeysKeyPress(char Key) {
  TraceHandler("lstKeysKeyPress");
  if (Key != '\r') return;
  PageViewAdapter view(*this);
  page::AddSelectedKeys(Page, view);
}

void TablePage::lstKeysMouseMove(const QPoint &Pos) {
  TraceHandler("lstKeysMouseMove");
  const QListWidgetItem *item = lstKeys->itemAt(Pos);  // none below the last item
  const int row = item != nullptr ? lstKeys->row(item) : -1;
  PageViewAdapter view(*this);
  page::HoverPalette(Page, view, row < 0 ? std::nullopt : std::optional<std::size_t>(row));
}

void TablePage::imgSlotMapMouse(const QPoint &Pos) {
  TraceHandler("imgSlotMapMouse");
  PageViewAdapter view(*this);
  page::ClickSlotMap(Page, view, Pos.x(), Pos.y());
}

void TablePage::imgSlotMapResize() {
  TraceHandler("imgSlotMapResize");
  PageViewAdapter view(*this);
  page::ShowSlotMap(Page, view);
}

void TablePage::SettingsChange() {
  TraceHandler("SettingsChange");
  PageViewAdapter view(*this);
  page::ShowSettingsState(Page, view);
}

QString TablePage::ListingToolTip(const QPoint &Pos) const {
  const int line = lstHashTable->LineAt(Pos);
  if (line >= 0) {
    try {
      const std::string legend = page::SlotLegend(Page, static_cast<std::size_t>(line));
      if (!legend.empty()) return QString::fromStdString(legend);
    } catch (...) {
      // Keys in the table always hash; the listing's legend stands in.
    }
  }
  return lstHashTable->toolTip();
}
