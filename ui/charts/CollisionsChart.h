#pragma once
// The last quality test's collisions: each function's full-width collisions
// beside the birthday bound's expectation on a log axis, and its chi-square
// per degree of freedom as a point on a second axis above.

#include "ui/charts/RunChart.h"

#include <vector>

class QBarCategoryAxis;
class QBarSet;
class QHorizontalBarSeries;
class QLogValueAxis;
class QScatterSeries;
class QValueAxis;

class CollisionsChart final : public RunChart {
 public:
  explicit CollisionsChart(QWidget *Parent);

  void Add(const RunRecord &Run, const FunctionRecord &Figures) override;
  void Clear() override;
  [[nodiscard]] bool HasData() const override;

 private:
  void ShowBarTip(bool On, int Index);
  // The series back on the chart with their axes, after a change of their sets.
  void Attach();

  QBarCategoryAxis *Names;
  QLogValueAxis *Values;
  QValueAxis *ChiAxis;
  QHorizontalBarSeries *Bars;
  QBarSet *Measured;
  QBarSet *Expected;
  QScatterSeries *Chi;
  std::vector<QualityFigures> Figures;  // in the run's order
  double Lowest = 1.0;
  double Highest = 1.0;
};
