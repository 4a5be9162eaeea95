#pragma once
// The throughput of the last speed test: bytes per nanosecond, one bar per
// function, the functions' names in a column beside them.

#include "ui/charts/RunChart.h"

class QBarCategoryAxis;
class QBarSet;
class QHorizontalBarSeries;
class QValueAxis;

class SpeedChart final : public RunChart {
 public:
  explicit SpeedChart(QWidget *Parent);

  void Add(const RunRecord &Run, const FunctionRecord &Figures) override;
  void Clear() override;
  [[nodiscard]] bool HasData() const override;

 private:
  void ShowBarTip(bool On, int Index);

  QBarCategoryAxis *Names;
  QValueAxis *Values;
  QHorizontalBarSeries *Bars;
  QBarSet *Throughput;
  double Highest = 0.0;
};
