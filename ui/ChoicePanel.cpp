/*
 * Stacks the function check list, its two buttons and the three test groups from top to bottom,
 * and fills the function lists from HashCatalogue. The constructor leaves those lists empty;
 * FillLists adds the classic entries and the load factors, appending without clearing, so it is
 * meant to run once. ShowModernEntries then works on the same two lists, which start at different
 * catalogue entries.
 */
#include "ui/ChoicePanel.h"

#include "core/HashFunctions.h"
#include "ui/Controls.h"
#include "ui/DistributionGroup.h"
#include "ui/FunctionLists.h"
#include "ui/QualityGroup.h"
#include "ui/SpeedGroup.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace controls;

ChoicePanel::ChoicePanel(QWidget *Parent) : QFrame(Parent) {
  setObjectName(QStringLiteral("pnlPerfLeft"));
  setFrameShape(QFrame::NoFrame);
  auto *left = new QVBoxLayout(this);
  // Tight: the column's content is as tall as the page at the window's size.
  left->setContentsMargins(8, 1, 8, 1);
  left->setSpacing(1);

  Label1 = Label(this, "Label1", "&Hash functions");
  lstPerfHashFunctions = Named(new QListWidget(this), "lstPerfHashFunctions");
  lstPerfHashFunctions->setMinimumWidth(183);
  // Holds only until FillLists, which replaces it with a height worked out from the font.
  lstPerfHashFunctions->setFixedHeight(173);
  Label1->setBuddy(lstPerfHashFunctions);
  left->addWidget(Label1);
  left->addWidget(lstPerfHashFunctions);
  auto *selection = new QHBoxLayout;
  selection->setSpacing(4);
  btnSelectAll = Button(this, "btnSelectAll", "Select all", 75, 25);
  btnClearAll = Button(this, "btnClearAll", "Clear all", 75, 25);
  selection->addWidget(btnSelectAll);
  selection->addWidget(btnClearAll);
  selection->addStretch();
  left->addLayout(selection);
  grpPerformance = new SpeedGroup(this);
  left->addWidget(grpPerformance);
  grpDistribution = new DistributionGroup(this);
  left->addWidget(grpDistribution);
  grpQuality = new QualityGroup(this);
  left->addWidget(grpQuality);
  left->addStretch();
}

void ChoicePanel::FillLists(const QStringList &MaxLoadFactors) {
  QComboBox *secondary = grpDistribution->lstPerfSecondaryHashFunction;
  // The secondary box takes the entries from 0 on, so its row is the catalogue index, which
  // DistributionGroup::SecondaryEntry relies on. The check list starts later: its row r is entry r
  // + FirstBenchmarkEntry.
  for (std::size_t i = 0; i < ClassicCatalogueSize; ++i) {
    const QString name = controls::Text(HashCatalogue[i].Name);
    secondary->addItem(name);
    if (i >= FirstBenchmarkEntry) {
      auto *item = new QListWidgetItem(name, lstPerfHashFunctions);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // An item shows a check box only once it has a check state, so even the unticked state is
      // set.
      item->setCheckState(Qt::Unchecked);
    }
  }
  // Every classic function in view without scrolling, in any font.
  QListWidget *list = lstPerfHashFunctions;
  // Counted now and captured by value: modern entries added later do not make the list taller.
  // With 10 rows of 17 pixels and a frame of 1, the height is 10 * 17 + 2 = 172.
  const int classic = list->count();
  FollowFont(list, [list, classic] {
    list->setFixedHeight(list->sizeHintForRow(0) * classic + 2 * list->frameWidth());
  });
  secondary->setCurrentIndex(0);
  grpDistribution->lstPerfMaxLoadFactor->addItems(MaxLoadFactors);
  grpDistribution->lstPerfMaxLoadFactor->setCurrentIndex(5);
}

void ChoicePanel::ShowModernEntries(bool On) {
  // The offsets are those of FillLists: row 0 is FirstBenchmarkEntry here and entry 0 in the
  // secondary box.
  functionlists::ShowModernEntries(*lstPerfHashFunctions, FirstBenchmarkEntry, On);
  functionlists::ShowModernEntries(*grpDistribution->lstPerfSecondaryHashFunction, 0, On, 0);
}
