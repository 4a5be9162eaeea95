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
  void SetFontSize(int Points) override;

 private:
  void ShowBarTip(bool On, int Index);
  // The names' font at the chart's size where a bar's share of the plot is
  // shorter than a line of it: Qt would leave out every other name.
  void FitNames();

  QBarCategoryAxis *Names;
  QValueAxis *Values;
  QHorizontalBarSeries *Bars;
  QBarSet *Throughput;
  double Highest = 0.0;
};
