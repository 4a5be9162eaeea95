/*
 * Draws two bars per function, the collisions and their expected number, and one chi-square point,
 * all against one column of names. The list of figures is the source: Add() stores the new
 * figures, takes the series off the chart, rebuilds the bars and points from the list and puts the
 * series back with Attach(). The list runs in order of arrival while names, bars and points count
 * from the bottom, so index i on the chart is entry size - 1 - i of the list.
 */
#include "ui/charts/CollisionsChart.h"

#include "ui/Controls.h"
#include "ui/charts/ChartParts.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLegend>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

using namespace charts;

namespace {

// Bars grow from the axis' minimum; a count below it (none at all) shows no bar.
constexpr double Smallest = 0.01;

}  // namespace

CollisionsChart::CollisionsChart(QWidget *Parent)
    : RunChart(RunKind::Quality, "chtCollisions", "Collisions", Parent),
      Names(NamesAxis()),
      Values(LogAxis("Colliding keys")),
      ChiAxis(new QValueAxis),
      Bars(new QHorizontalBarSeries),
      Measured(new QBarSet(controls::Text("Collisions"))),
      Expected(new QBarSet(controls::Text("Birthday bound"))),
      Chi(new QScatterSeries) {
  Measured->setColor(QColor(0x1f, 0x77, 0xb4));
  Expected->setColor(QColor(0xa0, 0xa0, 0xa0));
  Bars->append(Measured);
  Bars->append(Expected);
  Chi->setName(controls::Text("Chi-square / df"));
  Chi->setColor(QColor(0xd6, 0x27, 0x28));
  Chi->setMarkerSize(9.0);
  ChiAxis->setTitleText(controls::Text("Chi-square per degree of freedom (1: even)"));
  ChiAxis->setLabelFormat(QStringLiteral("%.2f"));
  ChiAxis->setGridLineVisible(false);
  chart()->addAxis(Values, Qt::AlignBottom);
  chart()->addAxis(ChiAxis, Qt::AlignTop);
  chart()->addAxis(Names, Qt::AlignLeft);
  // The series must be on the chart before the Clear() below, which begins by taking them off.
  Attach();
  chart()->legend()->setAlignment(Qt::AlignBottom);
  for (QBarSet *set : {Measured, Expected})
    connect(set, &QBarSet::hovered, this, &CollisionsChart::ShowBarTip);
  // A point's y is the index of its function's category, so rounding it gives the same index that
  // a bar reports.
  connect(Chi, &QScatterSeries::hovered, this, [this](const QPointF &Point, bool On) {
    ShowBarTip(On, static_cast<int>(std::lround(Point.y())));
  });
  Clear();
}

void CollisionsChart::Attach() {
  chart()->addSeries(Bars);
  Bars->attachAxis(Values);
  Bars->attachAxis(Names);
  chart()->addSeries(Chi);
  Chi->attachAxis(ChiAxis);
  Chi->attachAxis(Names);
}

void CollisionsChart::ShowBarTip(bool On, int Index) {
  // Bars count from the bottom: the run's first function is the top one.
  const int k = static_cast<int>(Figures.size()) - 1 - Index;
  // Checked before the index reads the list or the names. With three functions, index 0 gives k =
  // 2, the last one added.
  if (!On || k < 0 || k >= static_cast<int>(Figures.size())) return;
  const QualityFigures &q = Figures[static_cast<std::size_t>(k)];
  ShowTip(QStringLiteral("%1: %2 collisions, birthday bound %3; chi-square per df %4 (p %5)")
              .arg(Names->at(Index))
              .arg(q.Collisions)
              .arg(Figure(q.ExpectedCollisions, 1), Figure(q.ChiSquarePerDf),
                   Figure(q.PValue)));
}

void CollisionsChart::Clear() {
  // removeSeries() hands a series back without deleting it, so the same objects return in
  // Attach(), which also has to bind them to their axes again.
  chart()->removeSeries(Bars);
  chart()->removeSeries(Chi);
  Names->clear();
  Measured->remove(0, Measured->count());
  Expected->remove(0, Expected->count());
  Chi->clear();
  Attach();
  Figures.clear();
  Lowest = 1.0;
  Highest = 1.0;
  SetLogRange(Values, 1.0, 10.0);
  ChiAxis->setRange(0.0, 2.0);
}

bool CollisionsChart::HasData() const { return !Figures.empty(); }

void CollisionsChart::Add(const RunRecord & /*Run*/, const FunctionRecord &Record) {
  if (!Record.Quality) return;
  const QualityFigures &q = *Record.Quality;
  Figures.push_back(q);
  for (const double v : {static_cast<double>(q.Collisions), q.ExpectedCollisions})
    if (v > 0.0) {
      // An expectation of 0.0004 counts as 0.01 here, so it cannot stretch the axis over further
      // decades; a zero, which has no place on a log axis, was skipped above.
      Lowest = std::min(Lowest, std::max(v, Smallest));
      Highest = std::max(Highest, v);
    }
  // From the top, the series off the chart meanwhile, as the averages do.
  chart()->removeSeries(Bars);
  chart()->removeSeries(Chi);
  PutFirst(Names, ChartName(Record));
  SetLogRange(Values, Lowest, Highest);
  // Every bar again: a lower floor lowers the bars of counts below it.
  const double floor = Values->min();
  Measured->remove(0, Measured->count());
  Expected->remove(0, Expected->count());
  Chi->clear();
  double most = 2.0;
  const int count = static_cast<int>(Figures.size());
  for (int k = count - 1; k >= 0; --k) {
    const QualityFigures &f = Figures[static_cast<std::size_t>(k)];
    // With the axis starting at 0.01, a count of 0 is drawn at 0.01 and has no length, while its
    // tooltip still says 0.
    Measured->append(std::max(static_cast<double>(f.Collisions), floor));
    Expected->append(std::max(f.ExpectedCollisions, floor));
    Chi->append(f.ChiSquarePerDf, count - 1 - k);
    most = std::max(most, f.ChiSquarePerDf);
  }
  Attach();
  // 0 to 2 holds every even spread with 1 in the middle; a worse one widens it.
  ChiAxis->setRange(0.0, most > 2.0 ? most * 1.1 : 2.0);
  if (most > 2.0) ChiAxis->applyNiceNumbers();
  // Reaches only the series that are on the chart, so it has to come after Attach().
  ApplyFont();
}
