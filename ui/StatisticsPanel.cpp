/*
 * Builds framed panels of captioned figures from constant row tables and fills them with
 * ready-made text. FigurePanel lays out one caption and one value label per row and keeps both in
 * arrays indexed by row. The two derived panels pass their table to it, then address rows by
 * position when they show figures or tips, so table order and those positions must agree.
 */
#include "ui/StatisticsPanel.h"

#include "page/PageText.h"
#include "ui/Controls.h"

#include <QGridLayout>
#include <QLabel>

using namespace controls;

namespace {

// Row order is a contract with StatisticsPanel::Show: position 3 is the table size there because
// it is the fourth entry here.
constexpr FigurePanel::Row StatisticRows[] = {
    {"lblProbes_", "Probes:", "lblProbes"},
    {"lblAveProbes_", "Ave probes:", "lblAveProbes"},
    {"lblExpansions_", "Expansions:", "lblExpansions"},
    {"lblTableSize_", "Table size:", "lblTableSize"},
    {"lblItemCount_", "Item count:", "lblItemCount"},
    {"lblLoadFactor_", "Load factor:", "lblLoadFactor"},
};

// ExpectationsPanel::Show and ShowIdealTip both rely on this order; a row inserted at the top
// would shift the tips as well as the figures.
constexpr FigurePanel::Row ExpectationRows[] = {
    {"lblSearchCost_", "Search cost:", "lblSearchCost"},
    {"lblExpectedHit_", "Ideal hit:", "lblExpectedHit"},
    {"lblExpectedMiss_", "Ideal miss:", "lblExpectedMiss"},
};

}  // namespace

FigurePanel::FigurePanel(QWidget *Parent, const char *Name, int Height, const Row *Rows,
                         std::size_t Count)
    : QFrame(Parent) {
  setObjectName(QLatin1String(Name));
  // At least as tall as the classic frame, taller where the font needs it.
  setMinimumHeight(Height);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto *grid = new QGridLayout(this);
  grid->setContentsMargins(6, 4, 10, 4);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(0);
  // Rows beyond the capacity of Values are dropped without an error, so a longer table needs
  // larger arrays.
  for (std::size_t i = 0; i < Count && i < Values.size(); ++i) {
    QLabel *caption = CaptionLabels[i] = Label(this, Rows[i].CaptionName, Rows[i].Caption);
    Values[i] = Label(this, Rows[i].ValueName, "");
    // Kept for SetValue, which puts it in front of the figure in the accessible name.
    Captions[i] = caption->text();
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Values[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(caption, static_cast<int>(i), 0);
    grid->addWidget(Values[i], static_cast<int>(i), 1);
  }
  grid->setColumnStretch(1, 1);
  // A lowered panel draws its lower and right edges in the light shade, which
  // vanishes against the page: these frames get a border seen all round.
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
}

// A position past the end of the arrays throws std::out_of_range through at().
void FigurePanel::SetValue(std::size_t Position, const std::string &Text) {
  QLabel *value = Values.at(Position);
  value->setText(QString::fromStdString(Text));
  // A number alone says nothing to a screen reader: it hears "Probes: 12".
  value->setAccessibleName(Captions.at(Position) + QLatin1Char(' ') + value->text());
}

void FigurePanel::SetRowTip(std::size_t Position, const QString &Tip) {
  QString heard = Tip;
  // The spoken description is one line; the visible tooltip keeps its line breaks.
  heard.replace(QLatin1Char('\n'), QLatin1Char(' '));
  for (QLabel *label : {CaptionLabels.at(Position), Values.at(Position)}) {
    // An unchanged tip leaves the label alone, so repeated calls with the same text cost little.
    if (label->toolTip() == Tip) continue;
    label->setToolTip(Tip);
    label->setAccessibleDescription(heard);
  }
}

StatisticsPanel::StatisticsPanel(QWidget *Parent)
    : FigurePanel(Parent, "pnlStatistics", 108, StatisticRows, std::size(StatisticRows)) {}

void StatisticsPanel::Show(const StatisticsTexts &T) {
  SetValue(0, T.Probes);
  SetValue(1, T.AveProbes);
  SetValue(2, T.Expansions);
  SetValue(3, T.TableSize);
  SetValue(4, T.ItemCount);
  SetValue(5, T.LoadFactor);
}

ExpectationsPanel::ExpectationsPanel(QWidget *Parent)
    : FigurePanel(Parent, "pnlExpectations", 56, ExpectationRows, std::size(ExpectationRows)) {
  ShowIdealTip(page::IdealTip(std::nullopt));  // before the first table: both pairs
}

void ExpectationsPanel::Show(const ExpectationTexts &T) {
  SetValue(0, T.SearchCost);
  SetValue(1, T.UniformHit);
  SetValue(2, T.UniformMiss);
}

void ExpectationsPanel::ShowIdealTip(const std::string &Tip) {
  const QString tip = QString::fromStdString(Tip);
  // Rows 1 and 2 are the ideal hit and miss, which share one explanation; the search cost in row 0
  // gets no tip here.
  SetRowTip(1, tip);
  SetRowTip(2, tip);
}
