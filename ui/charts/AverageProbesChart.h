#pragma once
// The average probes per key of the last distribution test, each function's
// bar beside the expectation of an ideal hash function at its load.

#include "ui/charts/RunChart.h"

#include <optional>
#include <vector>

class QBarCategoryAxis;
class QBarSet;
class QHorizontalBarSeries;
class QLogValueAxis;

// Bars lie along the value axis, the functions' names in a column beside them.
class AverageProbesChart final : public RunChart {
 public:
  explicit AverageProbesChart(QWidget *Parent);

  void Add(const RunRecord &Run, const FunctionRecord &Figures) override;
  void Clear() override;
  [[nodiscard]] bool HasData() const override;

 private:
  void ShowBarTip(bool On, int Index);

  QBarCategoryAxis *Names;
  QLogValueAxis *Values;
  QHorizontalBarSeries *Bars;
  QBarSet *Measured;
  QBarSet *Uniform;
  std::vector<std::optional<double>> Expectations;  // what Uniform's bars stand for
  double Highest = 1.0;
};
