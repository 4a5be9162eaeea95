// The table page's controls and their layout.

#include "ui/TablePage.h"
#include "ui/TablePageSupport.h"

#include "core/Conversions.h"
#include "ui/Controls.h"
#include "ui/FillPlay.h"
#include "ui/PaletteInks.h"
#include "ui/PerfAdapters.h"
#include "ui/ProbeWalk.h"
#include "ui/SlotListView.h"
#include "ui/SlotMapView.h"
#include "ui/SlotwiseApplication.h"
#include "ui/StatisticsPanel.h"
#include "ui/TableSettingsGroup.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSizePolicy>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <initializer_list>

using namespace controls;

namespace {

constexpr int LeftControlWidth = TableSettingsGroup::ControlWidth;

// A resize of the window comes as many small steps: the map of a large table
// is laid out again once they pause.
constexpr int MapLayoutDelayMs = 50;

}  // namespace

// Settings, key operations and statistics.
void TablePage::BuildSettingsPanel() {
  QFrame *left = Ui.pnlLeft = Panel(this, "pnlLeft", true);
  auto *column = new QVBoxLayout(left);
  column->setContentsMargins(10, 6, 10, 4);
  column->setSpacing(1);

  QLabel *keyHash = Ui.lblKeyHash = Label(left, "lblKeyHash", "");
  inks::KeepTextInk(keyHash, {0, 0, 255});
  FollowFont(keyHash,
             [keyHash] { keyHash->setMinimumHeight(keyHash->fontMetrics().height() + 2); });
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
  FollowFont(changed,
             [changed] { changed->setFixedHeight(2 * changed->fontMetrics().lineSpacing() + 2); });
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
