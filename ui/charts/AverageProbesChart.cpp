#include "ui/charts/AverageProbesChart.h"

#include "ui/Controls.h"
#include "ui/charts/ChartParts.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLegend>
#include <QtCharts/QLogValueAxis>

#include <algorithm>

using namespace charts;

AverageProbesChart::AverageProbesChart(QWidget *Parent)
    : RunChart(RunKind::Distribution, "chtAverageProbes", "Average probes", Parent),
      Names(NamesAxis()),
      Values(LogAxis("Probes per key")),
      Bars(new QHorizontalBarSeries),
      Measured(new QBarSet(controls::Text("Measured"))),
      Uniform(new QBarSet(controls::Text("Ideal hash function"))) {
  Measured->setColor(QColor(0x1f, 0x77, 0xb4));
  Uniform->setColor(QColor(0xa0, 0xa0, 0xa0));
  Bars->append(Measured);
  Bars->append(Uniform);
  chart()->addSeries(Bars);
  chart()->addAxis(Values, Qt::AlignBottom);
  chart()->addAxis(Names, Qt::AlignLeft);
  Bars->attachAxis(Values);
  Bars->attachAxis(Names);
  chart()->legend()->setAlignment(Qt::AlignTop);
  for (QBarSet *set : {Measured, Uniform})
    connect(set, &QBarSet::hovered, this, &AverageProbesChart::ShowBarTip);
  Clear();
}

void AverageProbesChart::ShowBarTip(bool On, int Index) {
  if (!On || Index < 0 || Index >= static_cast<int>(Expectations.size())) return;
  ShowTip(QStringLiteral("%1: %2 probes per key, ideal %3")
              .arg(Names->at(Index), Figure(Measured->at(Index)),
                   Expected(Expectations[static_cast<std::size_t>(Index)])));
}

void AverageProbesChart::Clear() {
  // Off the chart meanwhile, as in Add: the sets empty one at a time.
  chart()->removeSeries(Bars);
  Names->clear();
  Measured->remove(0, Measured->count());
  Uniform->remove(0, Uniform->count());
  chart()->addSeries(Bars);
  Bars->attachAxis(Values);
  Bars->attachAxis(Names);
  Expectations.clear();
  Highest = 1.0;
  SetLogRange(Values, 1.0, 10.0);
}

bool AverageProbesChart::HasData() const { return Measured->count() > 0; }

void AverageProbesChart::Add(const RunRecord &Run, const FunctionRecord &Figures) {
  // Bars grow from the axis' minimum: 1 probe, the least a key can take, is
  // kept above it so that a perfect function still shows a bar.
  constexpr double Floor = 0.5;
  const std::optional<double> uniform = UniformExpectation(Run, Figures);
  // Bars are laid out from the bottom, so each function goes in below the
  // ones before and the list reads from the top in the run's order. The
  // series leaves the chart meanwhile: a bar inserted before the others is
  // drawn only when its series joins anew, and the log axis cannot place the
  // 0 that a set shorter than the other stands for.
  chart()->removeSeries(Bars);
  // Kept runs' bars are named by function and settings; the same settings
  // again take the earlier bars' place, as an axis holds a name once.
  const QString name = ShownName(Run, Figures);
  // No bar where there is no expectation (a load above 0.99).
  const double ideal = uniform.value_or(Floor);
  if (const auto at = Names->categories().indexOf(name); at >= 0) {
    Expectations[static_cast<std::size_t>(at)] = uniform;
    Measured->replace(static_cast<int>(at), Figures.Average);
    Uniform->replace(static_cast<int>(at), ideal);
  } else {
    Expectations.insert(Expectations.begin(), uniform);
    PutFirst(Names, name);
    Measured->insert(0, Figures.Average);
    Uniform->insert(0, ideal);
  }
  chart()->addSeries(Bars);
  Bars->attachAxis(Values);
  Bars->attachAxis(Names);
  Highest = std::max({Highest, Figures.Average, uniform.value_or(1.0)});
  SetLogRange(Values, 1.0, Highest);
  Values->setMin(Floor);
  ApplyFont();
}
