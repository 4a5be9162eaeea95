#include "ui/ResultsPanel.h"

#include "ui/ChartsPanel.h"
#include "ui/Controls.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

using namespace controls;

namespace {

constexpr int Gap = 8;

// Keeps Pane at its last line as lines come, unless the user has scrolled up
// to read. The editor's own following works only while it is shown: a run
// behind another page left its lines out of sight, and the pane stuck there.
void FollowNewLines(QPlainTextEdit &Pane) {
  QScrollBar *bar = Pane.verticalScrollBar();
  auto following = std::make_shared<bool>(true);
  QObject::connect(bar, &QScrollBar::valueChanged, &Pane,
                   [bar, following](int Value) { *following = Value >= bar->maximum(); });
  QObject::connect(bar, &QScrollBar::rangeChanged, &Pane, [bar, following](int, int Maximum) {
    if (*following) bar->setValue(Maximum);
  });
}

// The buttons and ticks under the pane, in one row where the width allows,
// else with the ticks on a second row: large fonts or a narrow window.
class ButtonRows final : public QFrame {
 public:
  explicit ButtonRows(QWidget *Parent) : QFrame(Parent) {
    setObjectName(QStringLiteral("pnlResultsBottom"));
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    // One row of 25-pixel buttons makes the classic 41 pixels.
    column->setContentsMargins(Gap, Gap, Gap, Gap);
    column->setSpacing(Gap / 2);
    First = new QHBoxLayout;
    Second = new QHBoxLayout;
    for (QHBoxLayout *row : {First, Second}) {
      row->setSpacing(Gap);
      column->addLayout(row);
    }
  }

  void Place(std::initializer_list<QWidget *> Buttons, std::initializer_list<QWidget *> Ticks,
             QWidget *Last) {
    for (QWidget *button : Buttons) First->addWidget(button);
    First->addSpacing(Gap);
    TicksAt = First->count();
    TickBoxes.assign(Ticks.begin(), Ticks.end());
    for (QWidget *tick : TickBoxes) First->addWidget(tick);
    First->addStretch();
    First->addWidget(Last);
    Second->addStretch();
  }

  // As narrow as the two-row arrangement allows, whichever is shown.
  QSize minimumSizeHint() const override {
    int ticks = 0;
    for (QWidget *tick : TickBoxes) ticks += tick->sizeHint().width() + Gap;
    const int rest = OneRowWidth() - ticks;
    return {std::max(rest, ticks + Gap), QFrame::minimumSizeHint().height()};
  }

 protected:
  void resizeEvent(QResizeEvent *Event) override {
    QFrame::resizeEvent(Event);
    const bool oneRow = width() >= OneRowWidth();
    if (oneRow == (Second->count() == 1)) return;
    for (std::size_t i = 0; i < TickBoxes.size(); ++i) {
      QWidget *tick = TickBoxes[i];
      (oneRow ? Second : First)->removeWidget(tick);
      if (oneRow)
        First->insertWidget(TicksAt + static_cast<int>(i), tick);
      else
        Second->insertWidget(static_cast<int>(i), tick);
    }
  }

 private:
  // Every item side by side, with the gaps and the margins.
  int OneRowWidth() const {
    int width = 2 * Gap + Gap;  // margins, and the space before the ticks
    for (QWidget *item : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
      width += item->sizeHint().width() + Gap;
    return width;
  }

  QHBoxLayout *First;
  QHBoxLayout *Second;
  int TicksAt = 0;
  std::vector<QWidget *> TickBoxes;
};

}  // namespace

ResultsPanel::ResultsPanel(QWidget *Parent) : QFrame(Parent) {
  setObjectName(QStringLiteral("pnlResults"));
  setFrameShape(QFrame::NoFrame);
  auto *results = new QVBoxLayout(this);
  results->setContentsMargins(0, 0, 0, 0);
  results->setSpacing(0);
  splResults = Named(new QSplitter(Qt::Vertical, this), "splResults");
  splResults->setChildrenCollapsible(false);
  mmoResults = Memo(splResults, "mmoResults", FixedFont(10), false, Qt::ScrollBarAlwaysOn,
                    Qt::ScrollBarAlwaysOn);
  // Results can run to many thousands of lines; undo would keep a second copy.
  mmoResults->setUndoRedoEnabled(false);
  FollowNewLines(*mmoResults);
  pgeCharts = new ChartsPanel(splResults);
  pgeCharts->setMinimumHeight(120);
  splResults->addWidget(mmoResults);
  splResults->addWidget(pgeCharts);
  // The charts get the larger share: thirteen legend entries need the height.
  splResults->setStretchFactor(0, 1);
  splResults->setStretchFactor(1, 2);
  results->addWidget(splResults, 1);
  auto *rows = new ButtonRows(this);
  pnlResultsBottom = rows;
  btnClearResults = Button(rows, "btnClearResults", "C&lear output", 75, 25);
  btnSaveResults = Button(rows, "btnSaveResults", "Save results...", 90, 25);
  btnSaveChart = Button(rows, "btnSaveChart", "Save chart...", 90, 25);
  btnFont = Button(rows, "btnFont", "Font...", 75, 25);
  chkWordWrap = CheckBox(rows, "chkWordWrap", "Wrap text");
  chkClearBetween = CheckBox(rows, "chkClearBetween", "Clear before each run");
  rows->Place({btnClearResults, btnSaveResults, btnFont}, {chkWordWrap, chkClearBetween},
              btnSaveChart);
  // Under the charts, which it is about, in a row of its own: the row above
  // has no room left at the window's start size.
  chkKeepRuns = CheckBox(this, "chkKeepRuns", "Keep earlier runs");
  results->addWidget(chkKeepRuns, 0, Qt::AlignLeft);
  connect(chkKeepRuns, &QCheckBox::toggled, pgeCharts, &ChartsPanel::SetKeepRuns);
  results->addWidget(pnlResultsBottom);
  // The splitter shares its height by its parts' size hints as it first
  // gets its size, which is when it is first shown: the charts are staged
  // just before.
  splResults->installEventFilter(this);
}

bool ResultsPanel::eventFilter(QObject *Watched, QEvent *Event) {
  if (Watched == splResults && Event->type() == QEvent::Resize) {
    splResults->removeEventFilter(this);
    pgeCharts->StageCharts();
  }
  return QFrame::eventFilter(Watched, Event);
}
