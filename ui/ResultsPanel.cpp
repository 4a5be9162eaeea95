#include "ui/ResultsPanel.h"

#include "ui/ChartsPanel.h"
#include "ui/Controls.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace controls;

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
  pgeCharts = new ChartsPanel(splResults);
  pgeCharts->setMinimumHeight(120);
  splResults->addWidget(mmoResults);
  splResults->addWidget(pgeCharts);
  // The charts get the larger share: thirteen legend entries need the height.
  splResults->setStretchFactor(0, 1);
  splResults->setStretchFactor(1, 2);
  results->addWidget(splResults, 1);
  pnlResultsBottom = controls::Panel(this, "pnlResultsBottom", false);
  pnlResultsBottom->setFixedHeight(41);
  auto *bottom = new QHBoxLayout(pnlResultsBottom);
  bottom->setContentsMargins(8, 0, 8, 0);
  bottom->setSpacing(8);
  btnClearResults = Button(pnlResultsBottom, "btnClearResults", "C&lear output", 75, 25);
  btnSaveResults = Button(pnlResultsBottom, "btnSaveResults", "Save results...", 90, 25);
  btnSaveChart = Button(pnlResultsBottom, "btnSaveChart", "Save chart...", 90, 25);
  btnFont = Button(pnlResultsBottom, "btnFont", "Font...", 75, 25);
  chkWordWrap = CheckBox(pnlResultsBottom, "chkWordWrap", "Wrap text");
  chkClearBetween = CheckBox(pnlResultsBottom, "chkClearBetween", "Clear before each run");
  bottom->addWidget(btnClearResults);
  bottom->addWidget(btnSaveResults);
  bottom->addWidget(btnFont);
  bottom->addSpacing(8);
  bottom->addWidget(chkWordWrap);
  bottom->addWidget(chkClearBetween);
  bottom->addStretch();
  bottom->addWidget(btnSaveChart);
  results->addWidget(pnlResultsBottom);
}
