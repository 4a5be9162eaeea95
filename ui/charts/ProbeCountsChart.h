#pragma once
// The probe distribution of the last distribution test: the share of the keys
// that needed each number of probes, one line per function.

#include "ui/charts/RunChart.h"

class QLogValueAxis;

class ProbeCountsChart final : public RunChart {
 public:
  explicit ProbeCountsChart(QWidget *Parent);

  void Add(const RunRecord &Run, const FunctionRecord &Figures) override;
  void Clear() override;
  [[nodiscard]] bool HasData() const override;

 private:
  QLogValueAxis *X;
  QLogValueAxis *Y;
  double LeastShare = 100.0;
  int MostProbes = 1;
};
