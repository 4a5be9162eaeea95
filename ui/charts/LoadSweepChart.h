#pragma once
// The average probes of the last load-factor sweep, one line per function,
// against the ideal curves of linear probing and double hashing.

#include "ui/charts/RunChart.h"

#include <map>

class QLineSeries;
class QLogValueAxis;
class QValueAxis;

class LoadSweepChart final : public RunChart {
 public:
  explicit LoadSweepChart(QWidget *Parent);

  void Add(const RunRecord &Run, const FunctionRecord &Figures) override;
  void Clear() override;
  [[nodiscard]] bool HasData() const override;

 private:
  void AddYardstick(bool Linear);

  QValueAxis *X;
  QLogValueAxis *Y;
  double Highest = 1.0;
  std::map<QString, QLineSeries *> Lines;  // of the last sweep's functions, by name
};
