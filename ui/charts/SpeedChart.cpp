#include "ui/charts/SpeedChart.h"

#include "ui/Controls.h"
#include "ui/charts/ChartParts.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLegend>
#include <QtCharts/QValueAxis>

#include <algorithm>

using namespace charts;

SpeedChart::SpeedChart(QWidget *Parent)
    : RunChart(RunKind::Speed, "chtSpeed", "Speed", Parent),
      Names(NamesAxis()),
      Values(new QValueAxis),
      Bars(new QHorizontalBarSeries),
      Throughput(new QBarSet(controls::Text("Bytes per nanosecond"))) {
  Values->setTitleText(controls::Text("Bytes per nanosecond"));
  Values->setLabelFormat(QStringLiteral("%.2f"));
  Values->setTickCount(6);
  Throughput->setColor(QColor(0x1f, 0x77, 0xb4));
  Bars->append(Throughput);
  chart()->addSeries(Bars);
  chart()->addAxis(Values, Qt::AlignBottom);
  chart()->addAxis(Names, Qt::AlignLeft);
  Bars->attachAxis(Values);
  Bars->attachAxis(Names);
  chart()->legend()->hide();
  connect(Throughput, &QBarSet::hovered, this, &SpeedChart::ShowBarTip);
  connect(chart(), &QChart::plotAreaChanged, this, &SpeedChart::FitNames);
  Clear();
}

void SpeedChart::SetFontSize(int Points) {
  RunChart::SetFontSize(Points);
  FitNames();
}

void SpeedChart::FitNames() {
  const double height = chart()->plotArea().height();
  // Without bars, or before the chart is laid out, there is nothing to fit.
  const double share = Names->count() > 0 && height > 0 ? height / Names->count() : 1e9;
  // Qt wants some air between two labels besides their height.
  const QFont font = FittingFont(FontPoints, 5, 1.25, share);
  if (Names->labelsFont() != font) Names->setLabelsFont(font);
}

void SpeedChart::ShowBarTip(bool On, int Index) {
  if (!On || Index < 0 || Index >= Names->count()) return;
  const double rate = Throughput->at(Index);
  const QString value = rate > 0.0 ? Figure(rate) + QStringLiteral(" bytes per ns")
                                   : controls::Text("too fast to time: tick Detailed timing");
  ShowTip(Names->at(Index) + QStringLiteral(": ") + value);
}

void SpeedChart::Clear() {
  // The bars first: an axis without names would number the bars left.
  Throughput->remove(0, Throughput->count());
  Names->clear();
  Highest = 0.0;
  Values->setRange(0.0, 1.0);
}

bool SpeedChart::HasData() const { return Throughput->count() > 0; }

void SpeedChart::Add(const RunRecord &Run, const FunctionRecord &Figures) {
  const double rate = BytesPerNanosecond(Run, Figures).value_or(0.0);
  // From the top, the series off the chart meanwhile, as the averages do.
  chart()->removeSeries(Bars);
  // Kept runs' bars are named by function and settings; the same settings
  // again take the earlier bar's place, as an axis holds a name once.
  const QString name = ShownName(Run, Figures);
  if (const auto at = Names->categories().indexOf(name); at >= 0) {
    Throughput->replace(static_cast<int>(at), rate);
  } else {
    PutFirst(Names, name);
    Throughput->insert(0, rate);
  }
  chart()->addSeries(Bars);
  Bars->attachAxis(Values);
  Bars->attachAxis(Names);
  Highest = std::max(Highest, rate);
  Values->setRange(0.0, Highest > 0.0 ? Highest * 1.1 : 1.0);
  Values->applyNiceNumbers();
  ApplyFont();
  FitNames();
}
