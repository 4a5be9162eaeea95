#include "OAHashTableMain.h"

#include "Dialogs.h"
#include "HashFunctions.h"
#include "OAHashTable.h"
#include "ReferenceTexts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr const char *Caption = "Slotwise (v. 2.05p)";
constexpr int OuterWidth = 1000;
constexpr int OuterHeight = 750;
constexpr int LeftControlWidth = 157;

QFont SansFont(int points) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(points);
  return font;
}

QFont FixedFont(int points) {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSize(points);
  return font;
}

QString Text(const char *text) { return QString::fromUtf8(text); }

QString JoinLines(const std::vector<std::string> &lines) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string &line : lines) list.append(QString::fromStdString(line));
  return list.join(QLatin1Char('\n'));
}

template <typename W>
W *Named(W *widget, const char *name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

QFrame *Panel(QWidget *parent, const char *name, bool lowered) {
  auto *panel = Named(new QFrame(parent), name);
  if (lowered) {
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
  } else {
    panel->setFrameShape(QFrame::NoFrame);
  }
  return panel;
}

QLabel *Label(QWidget *parent, const char *name, const char *text) {
  return Named(new QLabel(Text(text), parent), name);
}

QPushButton *Button(QWidget *parent, const char *name, const char *text, int width, int height) {
  auto *button = Named(new QPushButton(Text(text), parent), name);
  button->setFixedSize(width, height);
  button->setAutoDefault(false);
  return button;
}

QCheckBox *CheckBox(QWidget *parent, const char *name, const char *text, bool checked = false) {
  auto *box = Named(new QCheckBox(Text(text), parent), name);
  box->setChecked(checked);
  return box;
}

QComboBox *ComboBox(QWidget *parent, const char *name, bool editable) {
  auto *box = Named(new QComboBox(parent), name);
  box->setEditable(editable);
  box->setMaxVisibleItems(20);
  if (editable) {
    // Typed text is a value of its own: it neither becomes an item nor gets
    // completed to one.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
  }
  return box;
}

void AddItems(QComboBox *box, std::initializer_list<const char *> items, int selected) {
  for (const char *item : items) box->addItem(Text(item));
  box->setCurrentIndex(selected);
}

// A spinner whose own edit is the attached edit: it shows the position and
// cannot be typed into, so only the arrows (mouse, arrow keys, wheel) move it.
QSpinBox *Spinner(QWidget *parent, const char *name, const char *editName, int minimum, int maximum,
                  int value, QLineEdit *&edit) {
  auto *spin = Named(new QSpinBox(parent), name);
  spin->setRange(minimum, maximum);
  spin->setValue(value);
  spin->setAlignment(Qt::AlignRight);
  spin->setFixedWidth(46);
  edit = spin->findChild<QLineEdit *>();
  edit->setObjectName(QLatin1String(editName));
  edit->setReadOnly(true);
  return spin;
}

QPlainTextEdit *Memo(QWidget *parent, const char *name, const QFont &font, bool wrap,
                     Qt::ScrollBarPolicy horizontal, Qt::ScrollBarPolicy vertical) {
  auto *memo = Named(new QPlainTextEdit(parent), name);
  memo->setFont(font);
  memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(horizontal);
  memo->setVerticalScrollBarPolicy(vertical);
  return memo;
}

QWidget *TabPage(QTabWidget *pages, const char *name, const char *tabText) {
  auto *page = Named(new QWidget(pages), name);
  pages->addTab(page, Text(tabText));
  return page;
}

// A slot table in 16 colours: a few slots filled, one probe chain marked.
QIcon MakeIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawRect(1, 1, 29, 29);
  const QColor fills[] = {Qt::white, Qt::blue,     Qt::white, Qt::red,   Qt::darkGreen, Qt::white,
                          Qt::blue,  Qt::white,    Qt::gray,  Qt::white, Qt::red,       Qt::white,
                          Qt::white, Qt::darkBlue, Qt::white, Qt::yellow};
  for (int i = 0; i < 16; ++i) {
    const int x = 3 + (i % 4) * 7, y = 3 + (i / 4) * 7;
    p.fillRect(x, y, 5, 5, fills[i]);
    p.setPen(Qt::darkGray);
    p.setBrush(Qt::NoBrush);
    p.drawRect(x, y, 5, 5);
  }
  return QIcon(pixmap);
}

}  // namespace

// ---------------------------------------------------------------------------

TOAHashMain::TOAHashMain(QWidget *parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("OAHashMain"));
  setFont(SansFont(8));
  setWindowIcon(MakeIcon());
  // The button-face colour behind every page.
  setBackgroundRole(QPalette::Button);

  BuildToolBar();
  pgeMain = Named(new QTabWidget(this), "pgeMain");
  setCentralWidget(pgeMain);
  BuildHashTablePage();
  BuildPerformancePage();
  BuildReferencePages();
  barStatus = Named(new QStatusBar(this), "barStatus");
  setStatusBar(barStatus);

  ConnectEvents();
  FormCreate();
}

TOAHashMain::~TOAHashMain() = default;

void TOAHashMain::BuildToolBar() {
  barToolBar = Named(new QToolBar(this), "barToolBar");
  barToolBar->setMovable(false);
  barToolBar->setFloatable(false);
  barToolBar->toggleViewAction()->setVisible(false);
  barToolBar->setFixedHeight(29);
  addToolBar(Qt::TopToolBarArea, barToolBar);

  auto toolButton = [this](const char *name, const char *text) {
    auto *button = Named(new QToolButton(barToolBar), name);
    button->setText(Text(text));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedSize(72, 21);
    barToolBar->addWidget(button);
    return button;
  };
  btnSeparator1 = barToolBar->addSeparator();
  btnSeparator1->setObjectName(QStringLiteral("btnSeparator1"));
  btnAddSelectedKeys = toolButton("btnAddSelectedKeys", "Add keys");
  btnSeparator2 = barToolBar->addSeparator();
  btnSeparator2->setObjectName(QStringLiteral("btnSeparator2"));
  btnDeleteSelectedEntries = toolButton("btnDeleteSelectedEntries", "Delete entries");

  pnlColumns = Panel(barToolBar, "pnlColumns", false);
  pnlColumns->setFixedWidth(108);
  auto *columns = new QHBoxLayout(pnlColumns);
  columns->setContentsMargins(6, 0, 4, 0);
  columns->setSpacing(2);
  lblColumns = Label(pnlColumns, "lblColumns", "Columns: ");
  spnDisplayColumns = Spinner(pnlColumns, "spnDisplayColumns", "edtDisplayColumns", 0,
                              SlotListView::MaxColumns, 0, edtDisplayColumns);
  columns->addWidget(lblColumns);
  columns->addWidget(spnDisplayColumns);
  columns->addStretch();
  barToolBar->addWidget(pnlColumns);

  chkHighlightKey = CheckBox(barToolBar, "chkHighlightKey", "Highlight new key in table", true);
  chkOwnerDraw = CheckBox(barToolBar, "chkOwnerDraw", "Colors (experimental)");
  chkUseSequentialKeys = CheckBox(barToolBar, "chkUseSequentialKeys", "Sequential keys");
  for (QCheckBox *box : {chkHighlightKey, chkOwnerDraw, chkUseSequentialKeys}) {
    box->setContentsMargins(4, 0, 4, 0);
    barToolBar->addWidget(box);
  }

  pnlFontSize = Panel(barToolBar, "pnlFontSize", false);
  pnlFontSize->setFixedWidth(140);
  auto *fontSize = new QHBoxLayout(pnlFontSize);
  fontSize->setContentsMargins(6, 0, 4, 0);
  fontSize->setSpacing(4);
  Label7 = Label(pnlFontSize, "Label7", "Font size:");
  spnFontSize = Spinner(pnlFontSize, "spnFontSize", "edtFontSize", 2, 48, 10, edtFontSize);
  fontSize->addWidget(Label7);
  fontSize->addWidget(spnFontSize);
  fontSize->addStretch();
  barToolBar->addWidget(pnlFontSize);

  chkBold = CheckBox(barToolBar, "chkBold", "Bold");
  barToolBar->addWidget(chkBold);
}

void TOAHashMain::BuildHashTablePage() {
  shtHashTable = TabPage(pgeMain, "shtHashTable", "Interactive hash table");
  auto *page = new QHBoxLayout(shtHashTable);
  page->setContentsMargins(2, 2, 2, 2);
  page->setSpacing(2);

  // Settings, key operations and statistics.
  pnlLeft = Panel(shtHashTable, "pnlLeft", true);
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
  left->addSpacing(8);
  edtAddDeleteKey = Named(new QLineEdit(Text("101001"), pnlLeft), "edtAddDeleteKey");
  edtAddDeleteKey->setFixedWidth(LeftControlWidth);
  left->addWidget(edtAddDeleteKey);
  btnAddKey = Button(pnlLeft, "btnAddKey", "Add &key", LeftControlWidth, 25);
  btnDeleteKey = Button(pnlLeft, "btnDeleteKey", "&Delete key", LeftControlWidth, 25);
  btnFindKey = Button(pnlLeft, "btnFindKey", "Find ke&y", LeftControlWidth, 25);
  left->addWidget(btnAddKey);
  left->addWidget(btnDeleteKey);
  left->addWidget(btnFindKey);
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
  int row = 0;
  for (const StatisticRow &r : rows) {
    r.Caption = Label(pnlStatistics, r.CaptionName, r.Text);
    r.Value = Label(pnlStatistics, r.ValueName, "");
    r.Caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    r.Value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    stats->addWidget(r.Caption, row, 0);
    stats->addWidget(r.Value, row, 1);
    ++row;
  }
  stats->setColumnStretch(1, 1);
  left->addWidget(pnlStatistics);
  page->addWidget(pnlLeft);

  // The key palette.
  lstKeys = Named(new QListWidget(shtHashTable), "lstKeys");
  lstKeys->setFixedWidth(80);
  lstKeys->setFont(SansFont(10));
  lstKeys->setSortingEnabled(true);
  lstKeys->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lstKeys->setUniformItemSizes(true);
  lstKeys->viewport()->setMouseTracking(true);
  page->addWidget(lstKeys);

  // The slot listing under its load-factor bar.
  pnlHashTable = Panel(shtHashTable, "pnlHashTable", false);
  auto *table = new QVBoxLayout(pnlHashTable);
  table->setContentsMargins(0, 0, 0, 0);
  table->setSpacing(1);
  barLoadFactor = Named(new QProgressBar(pnlHashTable), "barLoadFactor");
  barLoadFactor->setFixedHeight(8);
  barLoadFactor->setTextVisible(false);
  barLoadFactor->setRange(0, 100);
  barLoadFactor->setValue(0);
  lstHashTable = Named(new SlotListView(pnlHashTable), "lstHashTable");
  lstHashTable->setFont(FixedFont(10));
  lstHashTable->SetItemHeight(ItemHeightForSize(10));
  table->addWidget(barLoadFactor);
  table->addWidget(lstHashTable, 1);
  page->addWidget(pnlHashTable, 1);
}

void TOAHashMain::BuildPerformancePage() {
  shtPerformance = TabPage(pgeMain, "shtPerformance", "Hash function performance");
  auto *page = new QHBoxLayout(shtPerformance);
  page->setContentsMargins(2, 2, 2, 2);
  page->setSpacing(2);

  pnlPerfLeft = Panel(shtPerformance, "pnlPerfLeft", false);
  pnlPerfLeft->setFixedWidth(205);
  auto *left = new QVBoxLayout(pnlPerfLeft);
  left->setContentsMargins(10, 4, 12, 4);
  left->setSpacing(4);

  Label1 = Label(pnlPerfLeft, "Label1", "&Hash functions");
  lstPerfHashFunctions = Named(new QListWidget(pnlPerfLeft), "lstPerfHashFunctions");
  lstPerfHashFunctions->setFixedSize(183, 173);
  Label1->setBuddy(lstPerfHashFunctions);
  left->addWidget(Label1);
  left->addWidget(lstPerfHashFunctions);
  auto *selection = new QHBoxLayout;
  selection->setSpacing(4);
  btnSelectAll = Button(pnlPerfLeft, "btnSelectAll", "Select all", 75, 25);
  btnClearAll = Button(pnlPerfLeft, "btnClearAll", "Clear all", 75, 25);
  selection->addWidget(btnSelectAll);
  selection->addWidget(btnClearAll);
  selection->addStretch();
  left->addLayout(selection);

  grpPerformance =
      Named(new QGroupBox(Text("Hash function performance test"), pnlPerfLeft), "grpPerformance");
  grpPerformance->setFixedSize(183, 103);
  auto *speed = new QGridLayout(grpPerformance);
  speed->setContentsMargins(8, 4, 8, 6);
  speed->setHorizontalSpacing(8);
  speed->setVerticalSpacing(2);
  lstKeyLength = ComboBox(grpPerformance, "lstKeyLength", true);
  AddItems(lstKeyLength,
           {"8", "16", "32", "64", "128", "256", "512", "1024", "2048", "4096", "8192", "16384",
            "32768"},
           5);
  lstIterations = ComboBox(grpPerformance, "lstIterations", true);
  AddItems(lstIterations, {"1000", "10000", "100000", "1000000", "10000000"}, 2);
  Label2 = Label(grpPerformance, "Label2", "&Key length");
  Label2->setBuddy(lstKeyLength);
  Label3 = Label(grpPerformance, "Label3", "&Iterations");
  Label3->setBuddy(lstIterations);
  btnStartPerformanceTest = Button(grpPerformance, "btnStartPerformanceTest", "Start", 75, 25);
  speed->addWidget(Label2, 0, 0);
  speed->addWidget(Label3, 0, 1);
  speed->addWidget(lstKeyLength, 1, 0);
  speed->addWidget(lstIterations, 1, 1);
  speed->addWidget(btnStartPerformanceTest, 2, 1, Qt::AlignRight);
  left->addWidget(grpPerformance);

  grpDistribution =
      Named(new QGroupBox(Text("Hash function distribution test"), pnlPerfLeft), "grpDistribution");
  grpDistribution->setFixedSize(183, 302);
  auto *dist = new QVBoxLayout(grpDistribution);
  dist->setContentsMargins(8, 4, 8, 6);
  dist->setSpacing(2);
  lstPerfMaxLoadFactor = ComboBox(grpDistribution, "lstPerfMaxLoadFactor", true);
  lstPerfMaxLoadFactor->setFixedWidth(71);
  Label4 = Label(grpDistribution, "Label4", "&Max load factor:");
  Label4->setBuddy(lstPerfMaxLoadFactor);
  btnStartDistributionTest = Button(grpDistribution, "btnStartDistributionTest", "Start", 75, 25);
  dist->addWidget(Label4);
  auto *loadRow = new QHBoxLayout;
  loadRow->addWidget(lstPerfMaxLoadFactor);
  loadRow->addStretch();
  loadRow->addWidget(btnStartDistributionTest);
  dist->addLayout(loadRow);

  lstPerfSecondaryHashFunction = ComboBox(grpDistribution, "lstPerfSecondaryHashFunction", false);
  Label5 = Label(grpDistribution, "Label5", "&Secondary hash function");
  Label5->setBuddy(lstPerfSecondaryHashFunction);
  dist->addSpacing(2);
  dist->addWidget(Label5);
  dist->addWidget(lstPerfSecondaryHashFunction);

  ledtKeysFilename = Named(new QLineEdit(grpDistribution), "ledtKeysFilename");
  ledtKeysFilenameLabel =
      Label(grpDistribution, "ledtKeysFilenameLabel", "&File (containing keys)");
  ledtKeysFilenameLabel->setBuddy(ledtKeysFilename);
  btnLoadFile = Button(grpDistribution, "btnLoadFile", "...", 27, 25);
  btnLoadFile->setFont(SansFont(12));
  dist->addSpacing(2);
  dist->addWidget(ledtKeysFilenameLabel);
  auto *fileRow = new QHBoxLayout;
  fileRow->setSpacing(2);
  fileRow->addWidget(ledtKeysFilename, 1);
  fileRow->addWidget(btnLoadFile);
  dist->addLayout(fileRow);

  lstMaxKeys = ComboBox(grpDistribution, "lstMaxKeys", true);
  AddItems(lstMaxKeys, {"100", "1000", "10000", "100000", "1000000", "10000000"}, 5);
  Label6 = Label(grpDistribution, "Label6", "Max keys to &use");
  Label6->setBuddy(lstMaxKeys);
  dist->addSpacing(2);
  dist->addWidget(Label6);
  dist->addWidget(lstMaxKeys);

  dist->addSpacing(6);
  chkDumpTable = CheckBox(grpDistribution, "chkDumpTable", "Dump table (debugging)");
  chkShowDistributions = CheckBox(grpDistribution, "chkShowDistributions", "Show distributions");
  chkIncludePercentages = CheckBox(grpDistribution, "chkIncludePercentages", "Include percentages");
  chkShowProbeNumber = CheckBox(grpDistribution, "chkShowProbeNumber", "Show probe number");
  chkIncludePercentages->setEnabled(false);
  chkShowProbeNumber->setEnabled(false);
  dist->addWidget(chkDumpTable);
  dist->addWidget(chkShowDistributions);
  for (QCheckBox *box : {chkIncludePercentages, chkShowProbeNumber}) {
    auto *indented = new QHBoxLayout;
    indented->setContentsMargins(16, 0, 0, 0);
    indented->addWidget(box);
    dist->addLayout(indented);
  }
  dist->addStretch();
  left->addWidget(grpDistribution);
  left->addStretch();
  page->addWidget(pnlPerfLeft);

  pnlResults = Panel(shtPerformance, "pnlResults", false);
  auto *results = new QVBoxLayout(pnlResults);
  results->setContentsMargins(0, 0, 0, 0);
  results->setSpacing(0);
  mmoResults = Memo(pnlResults, "mmoResults", FixedFont(10), false, Qt::ScrollBarAlwaysOn,
                    Qt::ScrollBarAlwaysOn);
  // Results can run to many thousands of lines; undo would keep a second copy.
  mmoResults->setUndoRedoEnabled(false);
  results->addWidget(mmoResults, 1);
  pnlResultsBottom = Panel(pnlResults, "pnlResultsBottom", false);
  pnlResultsBottom->setFixedHeight(41);
  auto *bottom = new QHBoxLayout(pnlResultsBottom);
  bottom->setContentsMargins(8, 0, 8, 0);
  bottom->setSpacing(8);
  btnClearResults = Button(pnlResultsBottom, "btnClearResults", "C&lear output", 75, 25);
  btnFont = Button(pnlResultsBottom, "btnFont", "Font...", 75, 25);
  chkWordWrap = CheckBox(pnlResultsBottom, "chkWordWrap", "Wrap text");
  chkClearBetween = CheckBox(pnlResultsBottom, "chkClearBetween", "Clear before each run");
  bottom->addWidget(btnClearResults);
  bottom->addWidget(btnFont);
  bottom->addSpacing(8);
  bottom->addWidget(chkWordWrap);
  bottom->addWidget(chkClearBetween);
  bottom->addStretch();
  results->addWidget(pnlResultsBottom);
  page->addWidget(pnlResults, 1);
}

void TOAHashMain::BuildReferencePages() {
  auto fill = [](QWidget *page, QWidget *content) {
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    return layout;
  };
  shtHashFunctions = TabPage(pgeMain, "shtHashFunctions", "Hash function source code");
  mmoHashFunctions = Memo(shtHashFunctions, "mmoHashFunctions", FixedFont(10), false,
                          Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOn);
  fill(shtHashFunctions, mmoHashFunctions);

  TabSheet1 = TabPage(pgeMain, "TabSheet1", "Program information");
  mmoInformation = Memo(TabSheet1, "mmoInformation", SansFont(10), false, Qt::ScrollBarAlwaysOff,
                        Qt::ScrollBarAlwaysOn);
  fill(TabSheet1, mmoInformation);

  shtToDo = TabPage(pgeMain, "shtToDo", "To do");
  mmoToDo =
      Memo(shtToDo, "mmoToDo", SansFont(8), false, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff);
  fill(shtToDo, mmoToDo);

  shtProbeCounts = TabPage(pgeMain, "shtProbeCounts", "Knuth's formulas");
  pnlTop = Panel(shtProbeCounts, "pnlTop", true);
  pnlTop->setFixedHeight(65);
  mmoProbeCounts = Memo(shtProbeCounts, "mmoProbeCounts", FixedFont(10), false,
                        Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff);
  mmoProbeCounts->setReadOnly(true);
  mmoProbeCounts->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  auto *layout = fill(shtProbeCounts, pnlTop);
  layout->addWidget(mmoProbeCounts, 1);

  LoadReferencePages();
}

// The texts the window description holds; creation appends to the Knuth page.
void TOAHashMain::LoadReferencePages() {
  mmoHashFunctions->setPlainText(JoinLines(HashFunctionSourceLines()));
  mmoInformation->setPlainText(JoinLines(ProgramInformationLines()));
  mmoToDo->setPlainText(JoinLines(ToDoLines()));
  mmoProbeCounts->setPlainText(JoinLines(KnuthFormulaLines()));
}

void TOAHashMain::ConnectEvents() {
  connect(btnAddSelectedKeys, &QToolButton::clicked, this,
          Guarded(&TOAHashMain::btnAddSelectedKeysClick));
  connect(btnDeleteSelectedEntries, &QToolButton::clicked, this,
          Guarded(&TOAHashMain::btnDeleteSelectedEntriesClick));
  connect(spnDisplayColumns, &QSpinBox::valueChanged, this,
          Guarded(&TOAHashMain::spnDisplayColumnsClick));
  connect(chkOwnerDraw, &QCheckBox::toggled, this, Guarded(&TOAHashMain::chkOwnerDrawClick));
  connect(spnFontSize, &QSpinBox::valueChanged, this, Guarded(&TOAHashMain::spnFontSizeClick));
  connect(chkBold, &QCheckBox::toggled, this, Guarded(&TOAHashMain::chkBoldClick));

  connect(lstHashTable, &QAbstractItemView::clicked, this,
          Guarded(&TOAHashMain::lstHashTableClick));
  connect(lstHashTable, &QAbstractItemView::doubleClicked, this,
          Guarded(&TOAHashMain::lstHashTableDblClick));
  lstHashTable->SetDrawItemHook(Guarded(&TOAHashMain::lstHashTableDrawItem));
  lstHashTable->installEventFilter(this);

  connect(btnCreateHashTable, &QPushButton::clicked, this,
          Guarded(&TOAHashMain::btnCreateHashTableClick));
  connect(btnClearTable, &QPushButton::clicked, this, Guarded(&TOAHashMain::btnClearTableClick));
  connect(edtAddDeleteKey, &QLineEdit::textChanged, this,
          Guarded(&TOAHashMain::edtAddDeleteKeyChange));
  connect(btnAddKey, &QPushButton::clicked, this, Guarded(&TOAHashMain::btnAddKeyClick));
  connect(btnDeleteKey, &QPushButton::clicked, this, Guarded(&TOAHashMain::btnDeleteKeyClick));
  connect(btnFindKey, &QPushButton::clicked, this, Guarded(&TOAHashMain::btnFindKeyClick));

  connect(lstKeys, &QListWidget::itemClicked, this, Guarded(&TOAHashMain::lstKeysClick));
  connect(lstKeys, &QListWidget::itemDoubleClicked, this, Guarded(&TOAHashMain::lstKeysDblClick));
  lstKeys->installEventFilter(this);
  lstKeys->viewport()->installEventFilter(this);

  connect(btnSelectAll, &QPushButton::clicked, this, Guarded(&TOAHashMain::btnSelectAllClick));
  connect(btnClearAll, &QPushButton::clicked, this, Guarded(&TOAHashMain::btnClearAllClick));
  connect(btnStartPerformanceTest, &QPushButton::clicked, this,
          Guarded(&TOAHashMain::btnStartPerformanceTestClick));
  connect(btnStartDistributionTest, &QPushButton::clicked, this,
          Guarded(&TOAHashMain::btnStartDistributionTestClick));
  connect(btnLoadFile, &QPushButton::clicked, this, Guarded(&TOAHashMain::btnLoadFileClick));
  connect(ledtKeysFilename, &QLineEdit::textChanged, this,
          Guarded(&TOAHashMain::ledtKeysFilenameChange));
  connect(chkShowDistributions, &QCheckBox::toggled, this,
          Guarded(&TOAHashMain::chkShowDistributionsClick));
  connect(chkWordWrap, &QCheckBox::toggled, this, Guarded(&TOAHashMain::chkWordWrapClick));
  connect(btnFont, &QPushButton::clicked, this, Guarded(&TOAHashMain::btnFontClick));
  connect(btnClearResults, &QPushButton::clicked, this,
          Guarded(&TOAHashMain::btnClearResultsClick));
}

bool TOAHashMain::eventFilter(QObject *Watched, QEvent *Event) {
  if (Watched == lstKeys && Event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(Event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      Guarded (&TOAHashMain::lstKeysKeyPress)('\r');
      return true;  // consumed: the list does not act on Enter
    }
    const QString text = key->text();
    if (text.size() == 1 && text.at(0).unicode() < 128)
      Guarded (&TOAHashMain::lstKeysKeyPress)(static_cast<char>(text.at(0).unicode()));
    return false;
  }
  if (Watched == lstKeys->viewport() && Event->type() == QEvent::MouseMove) {
    Guarded (&TOAHashMain::lstKeysMouseMove)(
        static_cast<QMouseEvent *>(Event)->position().toPoint());
    return false;
  }
  if (Watched == lstHashTable && Event->type() == QEvent::KeyRelease) {
    const auto *key = static_cast<QKeyEvent *>(Event);
    if (!key->isAutoRepeat()) Guarded (&TOAHashMain::lstHashTableKeyUp)(key->key());
    return false;
  }
  return QMainWindow::eventFilter(Watched, Event);
}

void TOAHashMain::showEvent(QShowEvent *Event) {
  QMainWindow::showEvent(Event);
  if (Shown) return;
  Shown = true;
  PlaceOnScreen();
  // The first activation, once; queued so that the window is on screen first,
  // and independent of whether the platform ever reports activation.
  QMetaObject::invokeMethod(
      this, [this] { Guarded (&TOAHashMain::FormActivate)(); }, Qt::QueuedConnection);
}

// Outer size 1000 x 750 where the frame is known, centred on the screen.
void TOAHashMain::PlaceOnScreen() {
  QMargins frame;
  if (windowHandle() != nullptr) frame = windowHandle()->frameMargins();
  resize(OuterWidth - frame.left() - frame.right(), OuterHeight - frame.top() - frame.bottom());
  const QScreen *where = screen();
  if (where == nullptr) return;
  const QRect available = where->availableGeometry();
  move(available.x() + (available.width() - OuterWidth) / 2,
       available.y() + (available.height() - OuterHeight) / 2);
}

int TOAHashMain::ItemHeightForSize(int Size) const {
  if (Size >= 2 && Size <= 30 && static_cast<std::size_t>(Size) < ItemHeights.size())
    return ItemHeights[static_cast<std::size_t>(Size)];
  return static_cast<int>(Size * 1.4285714285714286);
}

// ---------------------------------------------------------------------------

void TOAHashMain::FormCreate() {
  TraceHandler("FormCreate");
  // 1. Caption.
  setWindowTitle(Text(Caption));

  // 2. Layout: filling is the layouts' job and Qt paints double-buffered anyway.
  mmoInformation->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  mmoToDo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Hidden alone, the tab would still be reached by Ctrl+Tab; disabled as well, it is not.
  pgeMain->setTabVisible(pgeMain->indexOf(shtToDo), false);
  pgeMain->setTabEnabled(pgeMain->indexOf(shtToDo), false);
  for (QFrame *panel : {pnlPerfLeft, pnlResults, pnlResultsBottom, pnlTop})
    panel->setFrameShape(QFrame::NoFrame);
  pgeMain->setCurrentWidget(shtHashTable);

  // 3. Statistics and key/hash texts.
  InitPageTexts();
  // 4. Key palette.
  FillKeyPalette();
  // 5. Three columns; the spinner is set without raising its click.
  {
    const QSignalBlocker quiet(spnDisplayColumns);
    spnDisplayColumns->setValue(3);
  }
  lstHashTable->SetColumns(spnDisplayColumns->value());
  // 6. Settings lists.
  FillSettingsLists();
  // 7. Outer size.
  resize(OuterWidth, OuterHeight);
  // 8. Closing lines of the Knuth page: the slot record size of this build.
  mmoProbeCounts->appendPlainText(QString());
  mmoProbeCounts->appendPlainText(QString::fromStdString(SlotSizeLine(sizeof(OAHTSlot<char *>))));
  mmoProbeCounts->moveCursor(QTextCursor::Start);
  // 9. The page without a table.
  RefreshPage();
}

void TOAHashMain::FillSettingsLists() {
  for (std::size_t i = 0; i < HashCatalogue.size(); ++i) {
    const QString name = Text(HashCatalogue[i].Name);
    lstSecondaryHashFunction->addItem(name);
    lstPerfSecondaryHashFunction->addItem(name);
    if (i >= FirstPrimaryEntry) lstPrimaryHashFunction->addItem(name);
    if (i >= FirstBenchmarkEntry) {
      auto *item = new QListWidgetItem(name, lstPerfHashFunctions);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
  }
  lstPrimaryHashFunction->setCurrentIndex(2);
  lstSecondaryHashFunction->setCurrentIndex(0);
  lstPerfSecondaryHashFunction->setCurrentIndex(0);

  AddItems(lstInitialTableSize,
           {"5", "7", "11", "13", "17", "47", "79", "101", "251", "503", "1009", "1657", "2027"},
           0);
  AddItems(lstMaxLoadFactor,
           {"0.100", "0.200", "0.250", "0.333", "0.400", "0.500", "0.667", "0.750", "0.800",
            "0.850", "0.900", "0.950"},
           7);
  AddItems(lstGrowthFactor, {"1.10", "1.25", "1.33", "1.50", "1.67", "1.75", "2.00", "3.00"}, 6);
  for (int i = 0; i < lstMaxLoadFactor->count(); ++i)
    lstPerfMaxLoadFactor->addItem(lstMaxLoadFactor->itemText(i));
  lstPerfMaxLoadFactor->setCurrentIndex(5);
}

// --- Display settings ------------------------------------------------------

void TOAHashMain::spnDisplayColumnsClick() {
  TraceHandler("spnDisplayColumnsClick");
  lstHashTable->SetColumns(spnDisplayColumns->value());
}

void TOAHashMain::spnFontSizeClick() {
  TraceHandler("spnFontSizeClick");
  QFont font = lstHashTable->font();
  font.setPointSize(spnFontSize->value());
  lstHashTable->setFont(font);
  lstHashTable->SetItemHeight(ItemHeightForSize(lstHashTable->font().pointSize()));
}

void TOAHashMain::chkBoldClick() {
  TraceHandler("chkBoldClick");
  QFont font = lstHashTable->font();
  font.setBold(chkBold->isChecked());
  lstHashTable->setFont(font);
}

void TOAHashMain::chkWordWrapClick() {
  TraceHandler("chkWordWrapClick");
  mmoResults->setLineWrapMode(chkWordWrap->isChecked() ? QPlainTextEdit::WidgetWidth
                                                       : QPlainTextEdit::NoWrap);
}

void TOAHashMain::btnFontClick() {
  TraceHandler("btnFontClick");
  QFont font = mmoResults->font();
  if (AppDialogs().GetFont(this, font)) mmoResults->setFont(font);
}
