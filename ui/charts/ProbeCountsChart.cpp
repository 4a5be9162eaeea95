#include "ui/charts/ProbeCountsChart.h"

#include "ui/charts/ChartParts.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>

#include <QPen>

#include <algorithm>

using namespace charts;

ProbeCountsChart::ProbeCountsChart(QWidget *Parent)
    : RunChart(RunKind::Distribution, "chtProbeCounts", "Probe counts", Parent),
      // Logarithmic: a weak function's tail of thousands of probes leaves the
      // good functions' first few counts readable.
      X(LogAxis("Probes a key needed")),
      Y(LogAxis("Keys (%)")) {
  chart()->addAxis(X, Qt::AlignBottom);
  chart()->addAxis(Y, Qt::AlignLeft);
  chart()->legend()->setAlignment(Qt::AlignRight);
  Clear();
}

void ProbeCountsChart::Clear() {
  chart()->removeAllSeries();
  LeastShare = 100.0;
  MostProbes = 1;
  SetLogRange(X, 1.0, 10.0);
  SetLogRange(Y, 1.0, 100.0);
}

bool ProbeCountsChart::HasData() const { return !chart()->series().isEmpty(); }

void ProbeCountsChart::Add(const RunRecord &Run, const FunctionRecord &Figures) {
  const std::uint64_t keys = Figures.Keys();
  if (keys == 0) return;
  const QString name = ShownName(Run, Figures);
  // A kept run of the same settings again takes the earlier one's place:
  // two lines of one name could not be told apart.
  for (QAbstractSeries *earlier : chart()->series())
    if (earlier->name() == name) {
      chart()->removeSeries(earlier);
      delete earlier;
    }
  auto *series = new QLineSeries;
  series->setName(name);
  QPen pen(FunctionColour(Figures.Name));
  pen.setWidthF(2.0);
  pen.setStyle(KeepsRuns() ? RunLineStyle() : Qt::SolidLine);
  series->setPen(pen);
  // One point per probe count some key needed: a log axis has no 0.
  QList<QPointF> points;
  for (std::size_t p = 0; p < Figures.ProbeCounts.size(); ++p) {
    if (Figures.ProbeCounts[p] == 0) continue;
    const double share =
        100.0 * static_cast<double>(Figures.ProbeCounts[p]) / static_cast<double>(keys);
    points.append(QPointF(static_cast<double>(p + 1), share));
    LeastShare = std::min(LeastShare, share);
  }
  series->replace(points);
  // Markers help a handful of points; on thousands they only cost drawing.
  series->setPointsVisible(points.size() <= 60);
  chart()->addSeries(series);
  series->attachAxis(X);
  series->attachAxis(Y);
  ApplyFont();
  MostProbes = std::max(MostProbes, Figures.MostProbes());
  SetLogRange(X, 1.0, MostProbes);
  SetLogRange(Y, LeastShare, 100.0);

  const std::vector<std::uint64_t> counts = Figures.ProbeCounts;
  connect(series, &QLineSeries::hovered, this, [this, series, counts, keys](QPointF At, bool On) {
    if (!On) return;
    const int i = NearestPoint(*series, At.x());
    if (i < 0) return;
    const QPointF p = series->at(i);
    const auto probes = static_cast<std::size_t>(p.x());
    ShowTip(QStringLiteral("%1: %2 probes, %3% of the keys (%4 of %5)")
                .arg(series->name())
                .arg(probes)
                .arg(Figure(p.y(), 4))
                .arg(counts[probes - 1])
                .arg(keys));
  });
}
