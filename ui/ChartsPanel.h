#pragma once
// The performance page's charts, drawn from the runs' records as each
// function's figures arrive: the probe distribution and the averages of the
// last distribution test, the averages of the last load-factor sweep against
// the uniform-hashing curves, the throughput of the last speed test, and the
// throughput by key length of the last key-length sweep.

#include "perf/RunResults.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QTabWidget>

#include <map>
#include <optional>
#include <vector>

class QChart;
class QGraphicsItemGroup;
class QChartView;
class QAbstractAxis;
class QBarCategoryAxis;
class QBarSet;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;

class ChartsPanel : public QTabWidget {
  Q_OBJECT

 public:
  explicit ChartsPanel(QWidget *Parent);

  // A run begins: the charts of its kind start over.
  void BeginRun(const RunRecord &Run);
  // Figures, the function of Run measured last, joins the charts of Run's kind.
  void AddFunction(const RunRecord &Run, const FunctionRecord &Figures);
  // Every chart empty (the output was cleared).
  void Clear();
  // Axis, legend and label texts in this size.
  void SetFontSize(int Points);

  // The chart on display has something drawn.
  [[nodiscard]] bool CurrentHasData() const;
  // The chart on display as a PNG or an SVG file ("png" or "svg").
  [[nodiscard]] QByteArray CurrentImage(const QString &Format) const;

 signals:
  // A chart gained or lost its data.
  void ContentChanged();

 private:
  struct ProbeCountsChart {
    QChartView *View;
    QLogValueAxis *X;
    QLogValueAxis *Y;
    double LeastShare = 100.0;
    int MostProbes = 1;
  };
  // Bars lie along the value axis, the functions' names in a column beside them.
  struct AverageChart {
    QChartView *View;
    QBarCategoryAxis *Names;
    QLogValueAxis *Values;
    QBarSet *Measured;
    QBarSet *Uniform;
    std::vector<std::optional<double>> Expected;  // what Uniform's bars stand for
    double Highest = 1.0;
  };
  struct SweepChart {
    QChartView *View;
    QValueAxis *X;
    QLogValueAxis *Y;
    double Highest = 1.0;
    std::map<QString, QLineSeries *> Lines;  // of the last sweep's functions, by name
  };
  struct SpeedChart {
    QChartView *View;
    QBarCategoryAxis *Names;
    QValueAxis *Values;
    QBarSet *Throughput;
    double Highest = 0.0;
  };
  // A line holds bytes per ns; the ns per call of its points are kept beside it.
  struct KeyLengthLine {
    QLineSeries *Series = nullptr;
    std::vector<double> NsPerCall;
  };
  struct KeyLengthChart {
    QChartView *View;
    QLogValueAxis *X;
    QValueAxis *Y;
    double Highest = 0.0;
    std::map<QString, KeyLengthLine> Lines;  // of the last sweep's functions, by name
    QGraphicsItemGroup *Legend = nullptr;    // the names in columns, right of the plot
  };

  void ClearProbeCounts();
  void ClearAverages();
  void ClearSweep();
  void ClearSpeed();
  void ClearKeyLengths();
  void AddProbeCounts(const FunctionRecord &Figures);
  void AddAverage(const RunRecord &Run, const FunctionRecord &Figures);
  void AddSweepPoint(const RunRecord &Run, const FunctionRecord &Figures);
  void AddSpeed(const RunRecord &Run, const FunctionRecord &Figures);
  void AddKeyLengthPoint(const FunctionRecord &Figures);
  void LayOutKeyLengthLegend();
  QChartView *NewView(const char *Name, const char *Title);
  void ApplyFont(QChart *Chart) const;

  ProbeCountsChart ProbeCounts{};
  AverageChart Averages{};
  SweepChart Sweep{};
  SpeedChart Speed{};
  KeyLengthChart KeyLengths{};
  int FontPoints = 10;
};

// The name a chart shows for a function: a measurement a stop cut short says so.
[[nodiscard]] QString ChartName(const FunctionRecord &Figures);
// A function's colour, the same in every chart: by its place in the catalogue.
[[nodiscard]] QColor FunctionColour(const std::string &Name);
