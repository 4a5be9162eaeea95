#pragma once
// One chart of the performance page: drawn from the records of one kind of
// run as each function's figures arrive, and shown as a tab of ChartsPanel.

#include "perf/RunResults.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QtCharts/QChartView>

#include <vector>

class RunChart : public QChartView {
  Q_OBJECT

 public:
  // The view is named Name and captioned Caption; it draws runs of KindDrawn.
  RunChart(RunKind KindDrawn, const char *Name, const char *Caption, QWidget *Parent);
  ~RunChart() override;

  [[nodiscard]] bool Draws(RunKind Kind) const noexcept { return Kind == Drawn; }
  [[nodiscard]] const QString &Caption() const noexcept { return Title; }

  // A run of its kind begins: the chart starts over, or with "Keep earlier
  // runs" (Keep) draws it beside the runs already there, where the chart can.
  virtual void Begin(const RunRecord &Run);
  void SetKeepRuns(bool Keep) noexcept { KeepRuns = Keep; }
  // Figures, the function of Run measured last, joins the chart.
  virtual void Add(const RunRecord &Run, const FunctionRecord &Figures) = 0;
  // The legend's names in a smaller size where the chart is too short for all
  // of them in the size set: Qt would leave out the last ones. Also after
  // every Add, which may bring a name.
  void FitLegend();
  // Nothing drawn (the output was cleared).
  virtual void Clear() = 0;
  [[nodiscard]] virtual bool HasData() const = 0;
  // Axis, legend and label texts in this size.
  virtual void SetFontSize(int Points);

  // The chart as a PNG or an SVG file ("png" or "svg"); not const, as a
  // widget is grabbed and rendered through a mutable pointer.
  [[nodiscard]] QByteArray Image(const QString &Format);
  // A PNG of Width x Height pixels at Dpi: the chart as on screen, drawn
  // Dpi / 96 times as fine, so that a slide gets sharp lines and text.
  [[nodiscard]] QByteArray Png(int Width, int Height, int Dpi);

  // Until the view is first shown, rendered into a picture or staged by its
  // panel, the chart stays out of the view's scene and its layout requests
  // wait: laying out axes and legends measures every label, and seven charts
  // on tabs not in front did that for nothing at every start. Stage does
  // what waited, in the order it came; from then on the chart is as it
  // would have been all along.
  void Stage();

 protected:
  // Axis, legend and title texts in the size last set, and the chart's
  // colours for the palette (new axes and series come through here too).
  void ApplyFont();
  // The chart's own colours in a light palette; in a dark one a dark ground,
  // texts that keep 4.5:1 on it and series lightened until they stand out.
  void ApplyInks();
  // The palette changed; a chart that draws texts of its own draws them again.
  virtual void PaletteChanged() { ApplyInks(); }
  void changeEvent(QEvent *Event) override;
  void showEvent(QShowEvent *Event) override;
  bool eventFilter(QObject *Watched, QEvent *Event) override;
  void ShowTip(const QString &Text);

  // How a kept run is told apart: its settings after each function's name
  // ("FNV, linear"), and a line style of its own. Only while runs are kept.
  [[nodiscard]] bool KeepsRuns() const noexcept { return KeepRuns; }
  [[nodiscard]] QString RunName(const RunRecord &Run, const FunctionRecord &Figures) const;
  // RunName, and " (partial)" where a stop cut the measurement short.
  [[nodiscard]] QString ShownName(const RunRecord &Run, const FunctionRecord &Figures) const;
  [[nodiscard]] Qt::PenStyle RunLineStyle() const noexcept;
  // The settings a chart's title states: keys file, count, table size, load
  // factor and resolution.
  [[nodiscard]] static QString RunTitle(const RunRecord &Run);
  int RunIndex = 0;  // of the runs drawn now, the last, from 0
  // Whether Begin kept the earlier runs: the chart draws beside them.
  bool Overlaid = false;

  int FontPoints = 10;
  // The texts' colour in a dark palette; invalid in a light one, whose texts
  // keep the chart's own colours.
  QColor DarkText;

 private:

  RunKind Drawn;
  QString Title;
  bool KeepRuns = false;
  QStringList TitleLines;  // of the runs drawn now, as rich text

  bool Staged = false;
  std::vector<QObject *> HeldLayouts;  // the chart's and its legend's
};
