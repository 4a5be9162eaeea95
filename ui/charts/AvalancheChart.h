#pragma once
// The avalanche of one function of the last quality test, chosen on the tab:
// the bias |2A - 1| of every input bit (across) against every output bit
// (up) as a heat map, white for none and full colour for 100 %, with its
// colour scale. The tooltip gives the cell under the mouse and the worst cell.

#include "ui/charts/RunChart.h"

#include <QString>

#include <vector>

class QComboBox;
class QLineSeries;
class QValueAxis;

class AvalancheChart final : public RunChart {
 public:
  explicit AvalancheChart(QWidget *Parent);

  void Add(const RunRecord &Run, const FunctionRecord &Figures) override;
  void Clear() override;
  [[nodiscard]] bool HasData() const override;
  void SetFontSize(int Points) override;

  // The colour of a bias from 0 to 1.
  [[nodiscard]] static QColor BiasColour(double Bias);
  // The function shown: its name and figures; null for none.
  [[nodiscard]] const QualityFigures *Shown() const;
  // The tooltip's text for the cell of input bit Input and output bit Output.
  [[nodiscard]] QString CellText(int Input, int Output) const;

  QComboBox *lstAvalancheFunction;

 protected:
  void drawForeground(QPainter *Painter, const QRectF &Rect) override;
  void mouseMoveEvent(QMouseEvent *Event) override;
  void resizeEvent(QResizeEvent *Event) override;

 private:
  struct Entry {
    QString Name;
    QualityFigures Figures;
  };
  // Room above the plot for the function's box, beside it for the scale.
  void PlaceBox();

  QValueAxis *Inputs;
  QValueAxis *Outputs;
  QLineSeries *Frame;  // empty: it only holds the axes
  std::vector<Entry> Entries;
};
