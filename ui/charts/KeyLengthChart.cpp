#include "ui/charts/KeyLengthChart.h"

#include "perf/KeyLengthSweep.h"
#include "ui/Controls.h"
#include "ui/charts/ChartParts.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>

#include <QFontMetrics>
#include <QGraphicsItemGroup>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QPen>

#include <algorithm>
#include <cmath>

using namespace charts;

KeyLengthChart::KeyLengthChart(QWidget *Parent)
    : RunChart(RunKind::KeyLengthSweep, "chtSpeedSweep", "Speed by key length", Parent),
      X(new QLogValueAxis),
      Y(new QValueAxis) {
  // Lengths double from 4 to 32768, evenly spaced on a log axis; a label at
  // every other one leaves each label room beside the legend.
  X->setBase(4.0);
  X->setLabelFormat(QStringLiteral("%g"));
  X->setMinorTickCount(0);
  X->setTitleText(controls::Text("Key length (bytes)"));
  X->setRange(SweepKeyLengths.front(), SweepKeyLengths.back());
  Y->setTitleText(controls::Text("Bytes per nanosecond"));
  Y->setLabelFormat(QStringLiteral("%.1f"));
  Y->setTickCount(6);
  chart()->addAxis(X, Qt::AlignBottom);
  chart()->addAxis(Y, Qt::AlignLeft);
  // Nineteen names do not fit down the side in one column, nor across the
  // foot in one row, which is all the chart's own legend does: the chart
  // draws its names in columns of its own (LayOutLegend).
  chart()->legend()->hide();
  connect(chart(), &QChart::plotAreaChanged, this, &KeyLengthChart::LayOutLegend);
  Clear();
}

void KeyLengthChart::Clear() {
  for (const auto &[name, line] : Lines) {
    chart()->removeSeries(line.Series);
    delete line.Series;
  }
  Lines.clear();
  Highest = 0.0;
  Y->setRange(0.0, 1.0);
  LayOutLegend();
}

bool KeyLengthChart::HasData() const { return !Lines.empty(); }

void KeyLengthChart::SetFontSize(int Points) {
  RunChart::SetFontSize(Points);
  LayOutLegend();
}

void KeyLengthChart::PaletteChanged() {
  RunChart::PaletteChanged();
  LayOutLegend();
}

void KeyLengthChart::LayOutLegend() {
  QChart *plotted = chart();
  delete Legend;
  Legend = nullptr;
  const QList<QAbstractSeries *> lines = plotted->series();  // in the sweep's order
  const QFont font = controls::SansFont(FontPoints);
  const QFontMetrics metrics(font);
  const int row = metrics.height() + 6;
  const int marker = metrics.height() - 4;
  int widest = 0;
  for (const QAbstractSeries *line : lines)
    widest = std::max(widest, metrics.horizontalAdvance(line->name()));
  const int column = marker + 6 + widest + 14;
  // The last length's label reaches past the plot by half its width.
  const int gap = metrics.horizontalAdvance(QStringLiteral("32768")) / 2 + 10;
  const QRectF plot = plotted->plotArea();
  // The names run from the plot's top to the chart's foot. Their rows follow
  // the chart's height alone, never the plot's: the plot's size follows the
  // margin the columns take, and a loop between the two could squeeze the
  // plot until its axes lost their labels.
  const double foot = plotted->size().height() - 4;
  const int rows = std::max(1, static_cast<int>(foot - plot.top()) / row);
  const int columns = (static_cast<int>(lines.size()) + rows - 1) / rows;
  const int right = columns == 0 ? 4 : gap + columns * column;
  if (plotted->margins().right() != right) {
    // The plot narrows and the chart lays out anew, which calls this again
    // with the same rows.
    plotted->setMargins(QMargins(4, 4, right, 4));
    return;
  }
  if (lines.isEmpty()) return;
  Legend = new QGraphicsItemGroup(plotted);
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const auto *line = static_cast<const QLineSeries *>(lines[i]);
    const double x = plot.right() + gap + (i / rows) * column;
    const double y = plot.top() + (i % rows) * row;
    if (line->pen().style() == Qt::SolidLine) {
      auto *box = new QGraphicsRectItem(x, y + (row - marker) / 2.0, marker, marker);
      box->setBrush(line->color());
      box->setPen(QPen(line->color().darker(130)));
      Legend->addToGroup(box);
    } else {
      // A kept run's line style, which a box would hide.
      auto *stroke = new QGraphicsLineItem(x, y + row / 2.0, x + marker, y + row / 2.0);
      stroke->setPen(line->pen());
      Legend->addToGroup(stroke);
    }
    auto *name = new QGraphicsSimpleTextItem(line->name());
    name->setFont(font);
    if (DarkText.isValid()) name->setBrush(DarkText);
    name->setPos(x + marker + 6, y + (row - metrics.height()) / 2.0);
    Legend->addToGroup(name);
  }
}

void KeyLengthChart::ShowPointTip(const QString &Name, QPointF At) {
  const auto found = Lines.find(Name);
  if (found == Lines.end()) return;
  const QLineSeries &series = *found->second.Series;
  // Nearest along the log axis, as the eye sees it.
  int nearest = -1;
  double distance = 0.0;
  for (int i = 0; i < series.count(); ++i) {
    const double d = std::abs(std::log2(series.at(i).x()) - std::log2(std::max(At.x(), 1.0)));
    if (nearest < 0 || d < distance) {
      nearest = i;
      distance = d;
    }
  }
  if (nearest < 0) return;
  const QPointF p = series.at(nearest);
  ShowTip(QStringLiteral("%1: key length %2, %3 bytes per ns, %4 ns per call")
              .arg(series.name())
              .arg(static_cast<int>(p.x()))
              .arg(Figure(p.y()))
              .arg(Figure(found->second.NsPerCall[static_cast<std::size_t>(nearest)], 1)));
}

void KeyLengthChart::Add(const RunRecord &Run, const FunctionRecord &Figures) {
  if (!Figures.PerCall) return;
  const CallFigures &call = *Figures.PerCall;
  // Kept runs are told apart by their number in the name and their line style.
  const QString name = RunName(Run, Figures);
  Line &line = Lines[name];
  if (line.Series == nullptr) {
    auto *series = new QLineSeries;
    line.Series = series;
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
    LayOutLegend();
    connect(series, &QLineSeries::hovered, this,
            [this, name](QPointF At, bool On) { if (On) ShowPointTip(name, At); });
  }
  if (Figures.Extent.Stopped && line.Series->name() != ShownName(Run, Figures)) {
    line.Series->setName(ShownName(Run, Figures));
    LayOutLegend();
  }
  line.Series->append(call.KeyLength, call.BytesPerNs());
  // Every length in view from the first point on, whatever range a series'
  // points would suggest to the chart.
  if (X->min() != SweepKeyLengths.front() || X->max() != SweepKeyLengths.back())
    X->setRange(SweepKeyLengths.front(), SweepKeyLengths.back());
  line.NsPerCall.push_back(call.MedianNs);
  Highest = std::max(Highest, call.BytesPerNs());
  Y->setRange(0.0, Highest > 0.0 ? Highest * 1.1 : 1.0);
  Y->applyNiceNumbers();
}
