#include "ui/ChartsPanel.h"

#include "ui/Controls.h"
#include "core/HashFunctions.h"
#include "perf/KeyLengthSweep.h"
#include "core/UniformHashing.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>

#include <QBuffer>
#include <QCursor>
#include <QFontMetrics>
#include <QGraphicsItemGroup>
#include <QGraphicsLayout>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QPen>
#include <QSvgGenerator>
#include <QToolTip>

#include <algorithm>
#include <cmath>

using namespace controls;

namespace {

QString Figure(double Value, int Decimals = 3) { return QString::number(Value, 'f', Decimals); }

QString Expected(std::optional<double> Value) {
  return Value ? Figure(*Value) : QStringLiteral("\u2013");
}

// The data point of Series nearest to X (the mouse's point lies on a line
// between two of them); -1 for an empty series.
int NearestPoint(const QLineSeries &Series, double X) {
  int nearest = -1;
  double distance = 0.0;
  for (int i = 0; i < Series.count(); ++i) {
    const double d = std::abs(Series.at(i).x() - X);
    if (nearest < 0 || d < distance) {
      nearest = i;
      distance = d;
    }
  }
  return nearest;
}

void ShowTip(QChartView *View, const QString &Text) {
  QToolTip::showText(QCursor::pos(), Text, View);
}

// A log axis runs between powers of its base: labels fall on 1, 10, 100 ...
// whatever the data, and the minor ticks fill the decades between.
void SetLogRange(QLogValueAxis *Axis, double Low, double High) {
  const double low = std::pow(10.0, std::floor(std::log10(std::max(Low, 1e-9))));
  const double high = std::pow(10.0, std::ceil(std::log10(std::max(High, low * 10.0))));
  Axis->setRange(low, high);
}

// The functions' names down the side, whole.
QBarCategoryAxis *NamesAxis() {
  auto *axis = new QBarCategoryAxis;
  axis->setGridLineVisible(false);
  axis->setTruncateLabels(false);
  return axis;
}

// Name goes before the others (the axis' own insert leaves its range behind).
void PutFirst(QBarCategoryAxis *Axis, const QString &Name) {
  QStringList names = Axis->categories();
  names.prepend(Name);
  Axis->setCategories(names);
}

QLogValueAxis *LogAxis(const char *Title) {
  auto *axis = new QLogValueAxis;
  axis->setBase(10.0);
  axis->setLabelFormat(QStringLiteral("%g"));
  axis->setMinorTickCount(8);
  axis->setTitleText(Text(Title));
  return axis;
}

}  // namespace

QColor FunctionColour(const std::string &Name) {
  // Nineteen that stay apart on a white ground, one per function; none grey
  // or black, which the uniform-hashing yardsticks wear.
  static const QColor Colours[] = {
      QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c),
      QColor(0xd6, 0x27, 0x28), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
      QColor(0xe3, 0x77, 0xc2), QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf),
      QColor(0x39, 0x3b, 0x79), QColor(0xe7, 0xba, 0x52), QColor(0x00, 0x80, 0x80),
      QColor(0xb5, 0x17, 0x9e), QColor(0x00, 0x00, 0xff), QColor(0x80, 0x00, 0x00),
      QColor(0x6b, 0x8e, 0x23), QColor(0xff, 0x45, 0x00), QColor(0x4b, 0x00, 0x82),
      QColor(0x00, 0xa8, 0x6b)};
  constexpr std::size_t count = std::size(Colours);
  for (std::size_t e = FirstBenchmarkEntry; e < HashCatalogueSize; ++e)
    if (Name == HashCatalogue[e].Name) return Colours[(e - FirstBenchmarkEntry) % count];
  return Colours[std::hash<std::string>{}(Name) % count];
}

QString ChartName(const FunctionRecord &Figures) {
  QString name = QString::fromStdString(Figures.Name);
  if (Figures.Extent.Stopped) name += QStringLiteral(" (partial)");
  return name;
}

ChartsPanel::ChartsPanel(QWidget *Parent) : QTabWidget(Parent) {
  setObjectName(QStringLiteral("pgeCharts"));
  setDocumentMode(true);

  ProbeCounts.View = NewView("chtProbeCounts", "Probe counts");
  // Logarithmic: a weak function's tail of thousands of probes leaves the
  // good functions' first few counts readable.
  ProbeCounts.X = LogAxis("Probes a key needed");
  ProbeCounts.Y = LogAxis("Keys (%)");
  QChart *counts = ProbeCounts.View->chart();
  counts->addAxis(ProbeCounts.X, Qt::AlignBottom);
  counts->addAxis(ProbeCounts.Y, Qt::AlignLeft);
  counts->legend()->setAlignment(Qt::AlignRight);

  Averages.View = NewView("chtAverageProbes", "Average probes");
  Averages.Names = NamesAxis();
  Averages.Values = LogAxis("Probes per key");
  auto *bars = new QHorizontalBarSeries;
  Averages.Measured = new QBarSet(Text("Measured"));
  Averages.Measured->setColor(QColor(0x1f, 0x77, 0xb4));
  Averages.Uniform = new QBarSet(Text("Uniform hashing"));
  Averages.Uniform->setColor(QColor(0xa0, 0xa0, 0xa0));
  bars->append(Averages.Measured);
  bars->append(Averages.Uniform);
  QChart *averages = Averages.View->chart();
  averages->addSeries(bars);
  averages->addAxis(Averages.Values, Qt::AlignBottom);
  averages->addAxis(Averages.Names, Qt::AlignLeft);
  bars->attachAxis(Averages.Values);
  bars->attachAxis(Averages.Names);
  averages->legend()->setAlignment(Qt::AlignTop);
  for (QBarSet *set : {Averages.Measured, Averages.Uniform})
    connect(set, &QBarSet::hovered, this, [this](bool On, int Index) {
      if (!On || Index < 0 || Index >= static_cast<int>(Averages.Expected.size())) return;
      ShowTip(Averages.View,
              QStringLiteral("%1: %2 probes per key, uniform hashing %3")
                  .arg(Averages.Names->at(Index), Figure(Averages.Measured->at(Index)),
                       Expected(Averages.Expected[static_cast<std::size_t>(Index)])));
    });

  Sweep.View = NewView("chtLoadSweep", "Load factors");
  Sweep.X = new QValueAxis;
  Sweep.X->setTitleText(Text("Load factor"));
  Sweep.X->setRange(0.0, 1.0);
  Sweep.X->setTickCount(11);
  Sweep.X->setLabelFormat(QStringLiteral("%.1f"));
  // The yardsticks are told apart by their tooltips, not in the legend,
  // which needs its room for thirteen functions.
  Sweep.Y = LogAxis("Average probes (dashed: uniform hashing)");
  QChart *sweep = Sweep.View->chart();
  sweep->addAxis(Sweep.X, Qt::AlignBottom);
  sweep->addAxis(Sweep.Y, Qt::AlignLeft);
  sweep->legend()->setAlignment(Qt::AlignRight);
  // The yardsticks: the expectations of an ideal function, dashed.
  for (const bool linear : {true, false}) {
    auto *curve = new QLineSeries;
    curve->setName(Text(linear ? "Uniform, linear probing" : "Uniform, double hashing"));
    for (int k = 0; k <= 95; ++k) {
      const double alpha = k / 100.0;
      curve->append(alpha, *UniformHitProbes(alpha, linear));
    }
    QPen pen(linear ? Qt::black : Qt::darkGray);
    pen.setStyle(Qt::DashLine);
    pen.setWidthF(1.5);
    curve->setPen(pen);
    sweep->addSeries(curve);
    curve->attachAxis(Sweep.X);
    curve->attachAxis(Sweep.Y);
    sweep->legend()->markers(curve).front()->setVisible(false);
    connect(curve, &QLineSeries::hovered, this, [this, curve, linear](QPointF Point, bool On) {
      if (!On) return;
      const double alpha = std::clamp(Point.x(), 0.0, 0.95);
      ShowTip(Sweep.View,
              QStringLiteral("%1: LF %2, %3 probes per key")
                  .arg(curve->name(), Figure(alpha, 2), Figure(*UniformHitProbes(alpha, linear))));
    });
  }

  Speed.View = NewView("chtSpeed", "Speed");
  Speed.Names = NamesAxis();
  Speed.Values = new QValueAxis;
  Speed.Values->setTitleText(Text("Bytes per nanosecond"));
  Speed.Values->setLabelFormat(QStringLiteral("%.2f"));
  Speed.Values->setTickCount(6);
  auto *speedBars = new QHorizontalBarSeries;
  Speed.Throughput = new QBarSet(Text("Bytes per nanosecond"));
  Speed.Throughput->setColor(QColor(0x1f, 0x77, 0xb4));
  speedBars->append(Speed.Throughput);
  QChart *speed = Speed.View->chart();
  speed->addSeries(speedBars);
  speed->addAxis(Speed.Values, Qt::AlignBottom);
  speed->addAxis(Speed.Names, Qt::AlignLeft);
  speedBars->attachAxis(Speed.Values);
  speedBars->attachAxis(Speed.Names);
  speed->legend()->hide();
  connect(Speed.Throughput, &QBarSet::hovered, this, [this](bool On, int Index) {
    if (!On || Index < 0 || Index >= Speed.Names->count()) return;
    const QString value = Speed.Throughput->at(Index) > 0.0 ? Figure(Speed.Throughput->at(Index)) +
                                                                  QStringLiteral(" bytes per ns")
                                                            : Text("too fast to time");
    ShowTip(Speed.View, Speed.Names->at(Index) + QStringLiteral(": ") + value);
  });

  KeyLengths.View = NewView("chtSpeedSweep", "Speed by key length");
  // Lengths double from 4 to 32768, evenly spaced on a log axis; a label at
  // every other one leaves each label room beside the legend.
  KeyLengths.X = new QLogValueAxis;
  KeyLengths.X->setBase(4.0);
  KeyLengths.X->setLabelFormat(QStringLiteral("%g"));
  KeyLengths.X->setMinorTickCount(0);
  KeyLengths.X->setTitleText(Text("Key length (bytes)"));
  KeyLengths.X->setRange(SweepKeyLengths.front(), SweepKeyLengths.back());
  KeyLengths.Y = new QValueAxis;
  KeyLengths.Y->setTitleText(Text("Bytes per nanosecond"));
  KeyLengths.Y->setLabelFormat(QStringLiteral("%.1f"));
  KeyLengths.Y->setTickCount(6);
  QChart *lengths = KeyLengths.View->chart();
  lengths->addAxis(KeyLengths.X, Qt::AlignBottom);
  lengths->addAxis(KeyLengths.Y, Qt::AlignLeft);
  // Nineteen names do not fit down the side in one column, nor across the
  // foot in one row, which is all the chart's own legend does: the chart
  // draws its names in columns of its own (LayOutKeyLengthLegend).
  lengths->legend()->hide();
  connect(lengths, &QChart::plotAreaChanged, this, [this] { LayOutKeyLengthLegend(); });

  Clear();
  connect(this, &QTabWidget::currentChanged, this, &ChartsPanel::ContentChanged);
}

QChartView *ChartsPanel::NewView(const char *Name, const char *Title) {
  auto *chart = new QChart;
  chart->setMargins(QMargins(4, 4, 4, 4));
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  chart->setBackgroundRoundness(0);
  auto *view = Named(new QChartView(chart, this), Name);
  view->setRenderHint(QPainter::Antialiasing);
  addTab(view, Text(Title));
  return view;
}

void ChartsPanel::ApplyFont(QChart *Chart) const {
  const QFont font = SansFont(FontPoints);
  QFont title = font;
  title.setBold(true);
  Chart->legend()->setFont(font);
  for (QAbstractAxis *axis : Chart->axes()) {
    axis->setLabelsFont(font);
    axis->setTitleFont(font);
  }
  Chart->setTitleFont(title);
}

void ChartsPanel::SetFontSize(int Points) {
  FontPoints = Points;
  for (QChartView *view :
       {ProbeCounts.View, Averages.View, Sweep.View, Speed.View, KeyLengths.View})
    ApplyFont(view->chart());
  LayOutKeyLengthLegend();
}

// --- Filling -----------------------------------------------------------------

void ChartsPanel::BeginRun(const RunRecord &Run) {
  switch (Run.Kind) {
    case RunKind::Distribution:
      ClearProbeCounts();
      ClearAverages();
      break;
    case RunKind::Sweep:
      ClearSweep();
      break;
    case RunKind::Speed:
      ClearSpeed();
      break;
    case RunKind::KeyLengthSweep:
      ClearKeyLengths();
      break;
  }
  emit ContentChanged();
}

void ChartsPanel::AddFunction(const RunRecord &Run, const FunctionRecord &Figures) {
  switch (Run.Kind) {
    case RunKind::Distribution:
      AddProbeCounts(Figures);
      AddAverage(Run, Figures);
      break;
    case RunKind::Sweep:
      AddSweepPoint(Run, Figures);
      break;
    case RunKind::Speed:
      AddSpeed(Run, Figures);
      break;
    case RunKind::KeyLengthSweep:
      AddKeyLengthPoint(Figures);
      break;
  }
  emit ContentChanged();
}

void ChartsPanel::Clear() {
  ClearProbeCounts();
  ClearAverages();
  ClearSweep();
  ClearSpeed();
  ClearKeyLengths();
  emit ContentChanged();
}

void ChartsPanel::ClearProbeCounts() {
  ProbeCounts.View->chart()->removeAllSeries();
  ProbeCounts.LeastShare = 100.0;
  ProbeCounts.MostProbes = 1;
  SetLogRange(ProbeCounts.X, 1.0, 10.0);
  SetLogRange(ProbeCounts.Y, 1.0, 100.0);
}

void ChartsPanel::AddProbeCounts(const FunctionRecord &Figures) {
  const std::uint64_t keys = Figures.Keys();
  if (keys == 0) return;
  auto *series = new QLineSeries;
  series->setName(ChartName(Figures));
  series->setColor(FunctionColour(Figures.Name));
  // One point per probe count some key needed: a log axis has no 0.
  QList<QPointF> points;
  for (std::size_t p = 0; p < Figures.ProbeCounts.size(); ++p) {
    if (Figures.ProbeCounts[p] == 0) continue;
    const double share =
        100.0 * static_cast<double>(Figures.ProbeCounts[p]) / static_cast<double>(keys);
    points.append(QPointF(static_cast<double>(p + 1), share));
    ProbeCounts.LeastShare = std::min(ProbeCounts.LeastShare, share);
  }
  series->replace(points);
  // Markers help a handful of points; on thousands they only cost drawing.
  series->setPointsVisible(points.size() <= 60);
  QChart *chart = ProbeCounts.View->chart();
  chart->addSeries(series);
  series->attachAxis(ProbeCounts.X);
  series->attachAxis(ProbeCounts.Y);
  ApplyFont(chart);
  ProbeCounts.MostProbes = std::max(ProbeCounts.MostProbes, Figures.MostProbes());
  SetLogRange(ProbeCounts.X, 1.0, ProbeCounts.MostProbes);
  SetLogRange(ProbeCounts.Y, ProbeCounts.LeastShare, 100.0);

  const std::vector<std::uint64_t> counts = Figures.ProbeCounts;
  connect(series, &QLineSeries::hovered, this, [this, series, counts, keys](QPointF At, bool On) {
    if (!On) return;
    const int i = NearestPoint(*series, At.x());
    if (i < 0) return;
    const QPointF p = series->at(i);
    const auto probes = static_cast<std::size_t>(p.x());
    ShowTip(ProbeCounts.View, QStringLiteral("%1: %2 probes, %3% of the keys (%4 of %5)")
                                  .arg(series->name())
                                  .arg(probes)
                                  .arg(Figure(p.y(), 4))
                                  .arg(counts[probes - 1])
                                  .arg(keys));
  });
}

void ChartsPanel::ClearAverages() {
  // Off the chart meanwhile, as in AddAverage: the sets empty one at a time.
  QChart *chart = Averages.View->chart();
  auto *bars = static_cast<QAbstractBarSeries *>(chart->series().front());
  chart->removeSeries(bars);
  Averages.Names->clear();
  Averages.Measured->remove(0, Averages.Measured->count());
  Averages.Uniform->remove(0, Averages.Uniform->count());
  chart->addSeries(bars);
  bars->attachAxis(Averages.Values);
  bars->attachAxis(Averages.Names);
  Averages.Expected.clear();
  Averages.Highest = 1.0;
  SetLogRange(Averages.Values, 1.0, 10.0);
}

void ChartsPanel::AddAverage(const RunRecord &Run, const FunctionRecord &Figures) {
  // Bars grow from the axis' minimum: 1 probe, the least a key can take, is
  // kept above it so that a perfect function still shows a bar.
  constexpr double Floor = 0.5;
  const std::optional<double> uniform = UniformExpectation(Run, Figures);
  // Bars are laid out from the bottom, so each function goes in below the
  // ones before and the list reads from the top in the run's order. The
  // series leaves the chart meanwhile: a bar inserted before the others is
  // drawn only when its series joins anew, and the log axis cannot place the
  // 0 that a set shorter than the other stands for.
  QChart *chart = Averages.View->chart();
  auto *bars = static_cast<QAbstractBarSeries *>(chart->series().front());
  chart->removeSeries(bars);
  Averages.Expected.insert(Averages.Expected.begin(), uniform);
  PutFirst(Averages.Names, ChartName(Figures));
  Averages.Measured->insert(0, Figures.Average);
  // No bar where there is no expectation (a load of 1 or more).
  Averages.Uniform->insert(0, uniform.value_or(Floor));
  chart->addSeries(bars);
  bars->attachAxis(Averages.Values);
  bars->attachAxis(Averages.Names);
  Averages.Highest = std::max({Averages.Highest, Figures.Average, uniform.value_or(1.0)});
  SetLogRange(Averages.Values, 1.0, Averages.Highest);
  Averages.Values->setMin(Floor);
  ApplyFont(Averages.View->chart());
}

void ChartsPanel::ClearSweep() {
  QChart *chart = Sweep.View->chart();
  for (const auto &[name, series] : Sweep.Lines) {
    chart->removeSeries(series);
    delete series;
  }
  Sweep.Lines.clear();
  Sweep.Highest = *UniformHitProbes(0.95, true);
  SetLogRange(Sweep.Y, 1.0, Sweep.Highest);
}

void ChartsPanel::AddSweepPoint(const RunRecord &Run, const FunctionRecord &Figures) {
  const QString name = QString::fromStdString(Figures.Name);
  QLineSeries *&series = Sweep.Lines[name];
  if (series == nullptr) {
    series = new QLineSeries;
    series->setName(name);
    series->setColor(FunctionColour(Figures.Name));
    series->setPointsVisible(true);
    QChart *chart = Sweep.View->chart();
    chart->addSeries(series);
    series->attachAxis(Sweep.X);
    series->attachAxis(Sweep.Y);
    ApplyFont(chart);
    const bool linear = Run.Linear;
    connect(series, &QLineSeries::hovered, this, [this, series, linear](QPointF At, bool On) {
      if (!On) return;
      const int i = NearestPoint(*series, At.x());
      if (i < 0) return;
      const QPointF p = series->at(i);
      ShowTip(Sweep.View, QStringLiteral("%1: LF %2, %3 probes per key, uniform hashing %4")
                              .arg(series->name(), Figure(p.x()), Figure(p.y()),
                                   Expected(UniformHitProbes(p.x(), linear))));
    });
  }
  if (Figures.Extent.Stopped) series->setName(ChartName(Figures));
  if (Figures.Keys() == 0) return;
  series->append(Figures.LoadFactor(), Figures.Average);
  Sweep.Highest = std::max(Sweep.Highest, Figures.Average);
  SetLogRange(Sweep.Y, 1.0, Sweep.Highest);
}

void ChartsPanel::ClearSpeed() {
  Speed.Names->clear();
  Speed.Throughput->remove(0, Speed.Throughput->count());
  Speed.Highest = 0.0;
  Speed.Values->setRange(0.0, 1.0);
}

void ChartsPanel::AddSpeed(const RunRecord &Run, const FunctionRecord &Figures) {
  const double rate = BytesPerNanosecond(Run, Figures).value_or(0.0);
  // From the top, the series off the chart meanwhile, as above.
  QChart *chart = Speed.View->chart();
  auto *bars = static_cast<QAbstractBarSeries *>(chart->series().front());
  chart->removeSeries(bars);
  PutFirst(Speed.Names, ChartName(Figures));
  Speed.Throughput->insert(0, rate);
  chart->addSeries(bars);
  bars->attachAxis(Speed.Values);
  bars->attachAxis(Speed.Names);
  Speed.Highest = std::max(Speed.Highest, rate);
  Speed.Values->setRange(0.0, Speed.Highest > 0.0 ? Speed.Highest * 1.1 : 1.0);
  Speed.Values->applyNiceNumbers();
  ApplyFont(Speed.View->chart());
}

void ChartsPanel::ClearKeyLengths() {
  QChart *chart = KeyLengths.View->chart();
  for (const auto &[name, line] : KeyLengths.Lines) {
    chart->removeSeries(line.Series);
    delete line.Series;
  }
  KeyLengths.Lines.clear();
  KeyLengths.Highest = 0.0;
  KeyLengths.Y->setRange(0.0, 1.0);
  LayOutKeyLengthLegend();
}

void ChartsPanel::LayOutKeyLengthLegend() {
  QChart *chart = KeyLengths.View->chart();
  delete KeyLengths.Legend;
  KeyLengths.Legend = nullptr;
  const QList<QAbstractSeries *> lines = chart->series();  // in the sweep's order
  const QFont font = SansFont(FontPoints);
  const QFontMetrics metrics(font);
  const int row = metrics.height() + 6;
  const int marker = metrics.height() - 4;
  int widest = 0;
  for (const QAbstractSeries *line : lines)
    widest = std::max(widest, metrics.horizontalAdvance(line->name()));
  const int column = marker + 6 + widest + 14;
  // The last length's label reaches past the plot by half its width.
  const int gap = metrics.horizontalAdvance(QStringLiteral("32768")) / 2 + 10;
  const QRectF plot = chart->plotArea();
  const int rows = std::max(1, static_cast<int>(plot.height()) / row);
  const int columns = (static_cast<int>(lines.size()) + rows - 1) / rows;
  const int right = columns == 0 ? 4 : gap + columns * column;
  if (chart->margins().right() != right) {
    // The plot narrows and the chart lays out anew, which calls this again;
    // its height, and so the number of rows, stays.
    chart->setMargins(QMargins(4, 4, right, 4));
    return;
  }
  if (lines.isEmpty()) return;
  KeyLengths.Legend = new QGraphicsItemGroup(chart);
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const auto *line = static_cast<const QLineSeries *>(lines[i]);
    const double x = plot.right() + gap + (i / rows) * column;
    const double y = plot.top() + (i % rows) * row;
    auto *box = new QGraphicsRectItem(x, y + (row - marker) / 2.0, marker, marker);
    box->setBrush(line->color());
    box->setPen(QPen(line->color().darker(130)));
    auto *name = new QGraphicsSimpleTextItem(line->name());
    name->setFont(font);
    name->setPos(x + marker + 6, y + (row - metrics.height()) / 2.0);
    KeyLengths.Legend->addToGroup(box);
    KeyLengths.Legend->addToGroup(name);
  }
}

void ChartsPanel::AddKeyLengthPoint(const FunctionRecord &Figures) {
  if (!Figures.PerCall) return;
  const CallFigures &call = *Figures.PerCall;
  const QString name = QString::fromStdString(Figures.Name);
  KeyLengthLine &line = KeyLengths.Lines[name];
  if (line.Series == nullptr) {
    auto *series = new QLineSeries;
    line.Series = series;
    series->setName(name);
    series->setColor(FunctionColour(Figures.Name));
    series->setPointsVisible(true);
    QChart *chart = KeyLengths.View->chart();
    chart->addSeries(series);
    series->attachAxis(KeyLengths.X);
    series->attachAxis(KeyLengths.Y);
    ApplyFont(chart);
    LayOutKeyLengthLegend();
    connect(series, &QLineSeries::hovered, this, [this, series, name](QPointF At, bool On) {
      if (!On) return;
      // Nearest along the log axis, as the eye sees it.
      int nearest = -1;
      double distance = 0.0;
      for (int i = 0; i < series->count(); ++i) {
        const double d = std::abs(std::log2(series->at(i).x()) - std::log2(std::max(At.x(), 1.0)));
        if (nearest < 0 || d < distance) {
          nearest = i;
          distance = d;
        }
      }
      const auto found = KeyLengths.Lines.find(name);
      if (nearest < 0 || found == KeyLengths.Lines.end()) return;
      const QPointF p = series->at(nearest);
      ShowTip(KeyLengths.View,
              QStringLiteral("%1: key length %2, %3 bytes per ns, %4 ns per call")
                  .arg(series->name())
                  .arg(static_cast<int>(p.x()))
                  .arg(Figure(p.y()))
                  .arg(Figure(found->second.NsPerCall[static_cast<std::size_t>(nearest)], 1)));
    });
  }
  if (Figures.Extent.Stopped && line.Series->name() != ChartName(Figures)) {
    line.Series->setName(ChartName(Figures));
    LayOutKeyLengthLegend();
  }
  line.Series->append(call.KeyLength, call.BytesPerNs());
  line.NsPerCall.push_back(call.MedianNs);
  KeyLengths.Highest = std::max(KeyLengths.Highest, call.BytesPerNs());
  KeyLengths.Y->setRange(0.0, KeyLengths.Highest > 0.0 ? KeyLengths.Highest * 1.1 : 1.0);
  KeyLengths.Y->applyNiceNumbers();
}

// --- Saving --------------------------------------------------------------------

bool ChartsPanel::CurrentHasData() const {
  const QWidget *current = currentWidget();
  if (current == ProbeCounts.View) return !ProbeCounts.View->chart()->series().isEmpty();
  if (current == Averages.View) return Averages.Measured->count() > 0;
  if (current == Sweep.View) return !Sweep.Lines.empty();
  if (current == Speed.View) return Speed.Throughput->count() > 0;
  if (current == KeyLengths.View) return !KeyLengths.Lines.empty();
  return false;
}

QByteArray ChartsPanel::CurrentImage(const QString &Format) const {
  auto *view = qobject_cast<QChartView *>(currentWidget());
  if (view == nullptr) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (Format == QLatin1String("svg")) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(view->size());
    svg.setViewBox(view->rect());
    svg.setTitle(tabText(currentIndex()));
    QPainter painter(&svg);
    view->render(&painter);
  } else {
    view->grab().save(&buffer, "PNG");
  }
  return bytes;
}
