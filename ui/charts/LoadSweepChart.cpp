/*
 * Draws average probes against the load factor, one growing line per function, over ideal curves
 * computed from formulas. Each Add() brings one step of a sweep: it finds or makes the function's
 * line by its run name, passes a chaining figure on to AddChaining(), appends the point and widens
 * the log axis to the highest value so far. The two yardsticks last as long as the chart, while
 * the measured lines and the chaining ideal are deleted by Clear() and made again when figures
 * need them.
 */
#include "ui/charts/LoadSweepChart.h"

#include "core/UniformHashing.h"
#include "ui/Controls.h"
#include "ui/charts/ChartParts.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>

#include <QPen>

#include <algorithm>

using namespace charts;

LoadSweepChart::LoadSweepChart(QWidget *Parent)
    : RunChart(RunKind::Sweep, "chtLoadSweep", "Load factors", Parent),
      X(new QValueAxis),
      Y(LogAxis("Average probes (dashed: ideal hash function)")) {
  X->setTitleText(controls::Text("Load factor"));
  X->setRange(0.0, 1.0);
  X->setTickCount(11);
  X->setLabelFormat(QStringLiteral("%.1f"));
  chart()->addAxis(X, Qt::AlignBottom);
  chart()->addAxis(Y, Qt::AlignLeft);
  chart()->legend()->setAlignment(Qt::AlignRight);
  // Made once, before the first Clear(), which deletes only the series in the two maps and
  // ChainingIdeal.
  AddYardstick(true);
  AddYardstick(false);
  Clear();
}

// The expectation of an ideal function, dashed and named in the legend: the
// name says which probing's formula it is.
void LoadSweepChart::AddYardstick(bool Linear) {
  auto *curve = new QLineSeries;
  curve->setName(controls::Text(Linear ? "ideal, linear probing" : "ideal, double hashing"));
  for (int k = 0; k <= 95; ++k) {
    const double alpha = k / 100.0;
    curve->append(alpha, *UniformHitProbes(alpha, Linear));
  }
  QPen pen(Linear ? Qt::black : Qt::darkGray);
  pen.setStyle(Qt::DashLine);
  pen.setWidthF(1.5);
  curve->setPen(pen);
  chart()->addSeries(curve);
  curve->attachAxis(X);
  curve->attachAxis(Y);
  connect(curve, &QLineSeries::hovered, this, [this, curve, Linear](QPointF Point, bool On) {
    if (!On) return;
    // Kept to the loads the curve was drawn for, 0 to 0.95, so the formula is not asked for a
    // value beyond them.
    const double alpha = std::clamp(Point.x(), 0.0, 0.95);
    ShowTip(QStringLiteral("%1: LF %2, %3 probes per key")
                .arg(curve->name(), Figure(alpha, 2), Figure(*UniformHitProbes(alpha, Linear))));
  });
}

void LoadSweepChart::Clear() {
  for (auto *lines : {&Lines, &ChainingLines}) {
    for (const auto &[name, series] : *lines) {
      // The chart gives up ownership of a removed series, so it is deleted here; that also ends
      // its hover connection, whose lambda holds the pointer.
      chart()->removeSeries(series);
      delete series;
    }
    lines->clear();
  }
  if (ChainingIdeal != nullptr) {
    chart()->removeSeries(ChainingIdeal);
    delete ChainingIdeal;
    ChainingIdeal = nullptr;
  }
  // Starts from the linear yardstick's value at its right end, so that the curve is in view before
  // there is any measurement.
  Highest = *UniformHitProbes(0.95, true);
  SetLogRange(Y, 1.0, Highest);
}

bool LoadSweepChart::HasData() const { return !Lines.empty(); }

// Figures.Chaining must hold a value, which Add() checks. Highest is raised here, but the axis
// follows only when Add() sets the range afterwards.
void LoadSweepChart::AddChaining(const FunctionRecord &Figures) {
  const auto attach = [this](QLineSeries *Series, const QPen &Pen) {
    Series->setPen(Pen);
    chart()->addSeries(Series);
    Series->attachAxis(X);
    Series->attachAxis(Y);
    ApplyFont();
  };
  if (ChainingIdeal == nullptr) {
    ChainingIdeal = new QLineSeries;
    ChainingIdeal->setName(controls::Text("chaining, 1 + \u03b1/2"));
    // At k = 50 the load is 0.5 and the value 1 + 50/200 = 1.25.
    for (int k = 0; k <= 95; ++k) ChainingIdeal->append(k / 100.0, 1.0 + k / 200.0);
    QPen pen(Qt::darkGreen);
    pen.setStyle(Qt::DashDotLine);
    pen.setWidthF(1.5);
    attach(ChainingIdeal, pen);
  }
  const QString name = QString::fromStdString(Figures.Name);
  QLineSeries *&series = ChainingLines[name];
  if (series == nullptr) {
    series = new QLineSeries;
    series->setName(name + controls::Text(", chaining"));
    QPen pen(FunctionColour(Figures.Name));
    pen.setStyle(Qt::DotLine);
    pen.setWidthF(1.5);
    attach(series, pen);
    connect(series, &QLineSeries::hovered, this, [this, series](QPointF At, bool On) {
      if (!On) return;
      const int i = NearestPoint(*series, At.x());
      if (i < 0) return;
      const QPointF p = series->at(i);
      ShowTip(QStringLiteral("%1: LF %2, %3 probes per key, ideal %4")
                  .arg(series->name(), Figure(p.x()), Figure(p.y()), Figure(1.0 + p.x() / 2)));
    });
  }
  series->append(Figures.LoadFactor(), *Figures.Chaining);
  Highest = std::max(Highest, *Figures.Chaining);
}

void LoadSweepChart::Add(const RunRecord &Run, const FunctionRecord &Figures) {
  // Kept runs are told apart by their settings in the name and their line style.
  const QString name = RunName(Run, Figures);
  // A new entry starts as a null pointer, which marks the first step of this line; through the
  // reference the new series goes straight into the map.
  QLineSeries *&series = Lines[name];
  if (series == nullptr) {
    series = new QLineSeries;
    series->setName(name);
    QPen pen(FunctionColour(Figures.Name));
    pen.setWidthF(2.0);
    pen.setStyle(KeepsRuns() ? RunLineStyle() : Qt::SolidLine);
    series->setPen(pen);
    series->setPointsVisible(true);
    chart()->addSeries(series);
    series->attachAxis(X);
    series->attachAxis(Y);
    ApplyFont();
    // Copied for the lambda, which runs long after Add() has returned and Run may be gone. The
    // series is captured as a pointer too, not as a reference into the map.
    const bool linear = Run.Linear;
    connect(series, &QLineSeries::hovered, this, [this, series, linear](QPointF At, bool On) {
      if (!On) return;
      const int i = NearestPoint(*series, At.x());
      if (i < 0) return;
      const QPointF p = series->at(i);
      ShowTip(QStringLiteral("%1: LF %2, %3 probes per key, ideal %4")
                  .arg(series->name(), Figure(p.x()), Figure(p.y()),
                       Expected(UniformHitProbes(p.x(), linear))));
    });
  }
  // Only the shown name changes: the map's key stays the plain run name, so the line is still
  // found under it.
  if (Figures.Extent.Stopped) series->setName(ShownName(Run, Figures));
  // Without keys there is no average to plot; the line keeps the points it has.
  if (Figures.Keys() == 0) return;
  if (Figures.Chaining) AddChaining(Figures);
  series->append(Figures.LoadFactor(), Figures.Average);
  Highest = std::max(Highest, Figures.Average);
  SetLogRange(Y, 1.0, Highest);
}
