#pragma once
// The average probes of the last load-factor sweep, one line per function,
// against the ideal curves of linear probing and double hashing; with
// "Compare with separate chaining", a dotted line per function for chaining
// and its ideal 1 + alpha/2.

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
  void AddChaining(const FunctionRecord &Figures);

  QValueAxis *X;
  QLogValueAxis *Y;
  double Highest = 1.0;
  std::map<QString, QLineSeries *> Lines;  // of the last sweep's functions, by name
  std::map<QString, QLineSeries *> ChainingLines;
  QLineSeries *ChainingIdeal = nullptr;  // shown with the first chaining figure
};
