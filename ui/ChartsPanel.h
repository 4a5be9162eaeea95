#pragma once
// The performance page's charts, drawn from the runs' records as each
// function's figures arrive: the probe distribution and the averages of the
// last distribution test, the averages of the last load-factor sweep against
// the ideal curves, the throughput of the last speed test, and the
// throughput by key length of the last key-length sweep, and the collisions
// and avalanche of the last quality test. Each is a RunChart
// of its own (ui/charts/), one per tab.

#include "perf/RunResults.h"
#include "ui/Dialogs.h"

#include <QByteArray>
#include <QString>
#include <QTabWidget>

#include <vector>

class RunChart;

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
  // "Keep earlier runs": a new run is drawn beside the earlier ones.
  void SetKeepRuns(bool Keep);
  // Axis, legend and label texts in this size.
  void SetFontSize(int Points);

  // The chart on display has something drawn.
  [[nodiscard]] bool CurrentHasData() const;
  // The chart on display as a PNG or an SVG file ("png" or "svg").
  [[nodiscard]] QByteArray CurrentImage(const QString &Format) const;
  // The chart on display as a PNG of the given size; its on-screen size in Shown.
  [[nodiscard]] QByteArray CurrentPng(const PictureSize &Size) const;
  [[nodiscard]] PictureSize CurrentSize() const;

  // Every chart staged (RunChart::Stage): their size hints are then the ones
  // the splitter above shares its height by. Called before the panel is
  // first laid out on screen.
  void StageCharts();

  // As narrow as the tabs' captions at their smallest size: a large font
  // shrinks them before it widens the window.
  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent *Event) override;
  void changeEvent(QEvent *Event) override;

 signals:
  // A chart gained or lost its data.
  void ContentChanged();

 private:
  [[nodiscard]] RunChart *Current() const;
  // The tabs' width with their captions in Font.
  [[nodiscard]] int TabsWidth(const QFont &Font) const;
  // The captions in the largest size up to the page's that fits the width.
  void FitTabs();

  std::vector<RunChart *> Charts;  // in the order of the tabs
  bool KeepRuns = false;
};
