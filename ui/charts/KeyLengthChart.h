#pragma once
// The throughput by key length of the last key-length sweep: bytes per
// nanosecond against the key length, one line per function.

#include "ui/charts/RunChart.h"

#include <map>
#include <vector>

class QGraphicsItemGroup;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;

class KeyLengthChart final : public RunChart {
 public:
  explicit KeyLengthChart(QWidget *Parent);

  void Add(const RunRecord &Run, const FunctionRecord &Figures) override;
  void Clear() override;
  [[nodiscard]] bool HasData() const override;
  void SetFontSize(int Points) override;

 protected:
  void PaletteChanged() override;

 private:
  // A line holds bytes per ns; the ns per call of its points are kept beside it.
  struct Line {
    QLineSeries *Series = nullptr;
    std::vector<double> NsPerCall;
  };

  void LayOutLegend();
  void ShowPointTip(const QString &Name, QPointF At);

  QLogValueAxis *X;
  QValueAxis *Y;
  double Highest = 0.0;
  std::map<QString, Line> Lines;        // of the last sweep's functions, by name
  QGraphicsItemGroup *Legend = nullptr;  // the names in columns, right of the plot
};
