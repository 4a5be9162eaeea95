/*
 * Supplies the pieces the charts are built from: tooltip figures, ready-made axes, ranges in whole
 * decades, fonts that fit their room, and a function's name and colour. The helpers keep no state
 * between calls beyond a constant colour table. New axes come back without a parent, so the chart
 * has to take them over with addAxis().
 */
#include "ui/charts/ChartParts.h"

#include "core/HashFunctions.h"
#include "ui/Controls.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace charts {

QString Figure(double Value, int Decimals) { return QString::number(Value, 'f', Decimals); }

QString Expected(std::optional<double> Value) {
  return Value ? Figure(*Value) : QStringLiteral("\u2013");
}

// A linear scan over x alone, so the points need no order; of two equally near, the earlier one
// wins.
int NearestPoint(const QLineSeries &Series, double X) {
  int nearest = -1;
  double distance = 0.0;
  for (int i = 0; i < Series.count(); ++i) {
    const double d = std::abs(Series.at(i).x() - X);
    if (nearest < 0 || d < distance) {
      nearest = i;
      distance = d;
    }
  }
  return nearest;
}

// The ends are rounded outwards to powers of ten: 3 and 250 give 1 to 1000. Low is raised to at
// least 1e-9, as zero has no logarithm, and High to at least a decade above the low end, so 1 and
// 1 give 1 to 10.
void SetLogRange(QLogValueAxis *Axis, double Low, double High) {
  const double low = std::pow(10.0, std::floor(std::log10(std::max(Low, 1e-9))));
  const double high = std::pow(10.0, std::ceil(std::log10(std::max(High, low * 10.0))));
  Axis->setRange(low, high);
}

QLogValueAxis *LogAxis(const char *Title) {
  auto *axis = new QLogValueAxis;
  axis->setBase(10.0);
  axis->setLabelFormat(QStringLiteral("%g"));
  axis->setMinorTickCount(8);
  axis->setTitleText(controls::Text(Title));
  return axis;
}

QBarCategoryAxis *NamesAxis() {
  auto *axis = new QBarCategoryAxis;
  axis->setGridLineVisible(false);
  axis->setTruncateLabels(false);
  return axis;
}

QFont FittingFont(int Points, int Smallest, double Lines, double Room) {
  QFont font = controls::SansFont(Points);
  // Stops at Smallest even if the lines still do not fit, so the loop ends whatever Room is.
  while (font.pointSize() > Smallest && Lines * QFontMetricsF(font).height() > Room)
    font.setPointSize(font.pointSize() - 1);
  return font;
}

void PutFirst(QBarCategoryAxis *Axis, const QString &Name) {
  QStringList names = Axis->categories();
  names.prepend(Name);
  Axis->setCategories(names);
}

QString ChartName(const FunctionRecord &Figures) {
  QString name = QString::fromStdString(Figures.Name);
  if (Figures.Extent.Stopped) name += QStringLiteral(" (partial)");
  return name;
}

QColor FunctionColour(const std::string &Name) {
  // Nineteen that stay apart on a white ground, one per function; none grey
  // or black, which the ideal yardsticks wear.
  static const QColor Colours[] = {
      QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c),
      QColor(0xd6, 0x27, 0x28), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
      QColor(0xe3, 0x77, 0xc2), QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf),
      QColor(0x39, 0x3b, 0x79), QColor(0xe7, 0xba, 0x52), QColor(0x00, 0x80, 0x80),
      QColor(0xb5, 0x17, 0x9e), QColor(0x00, 0x00, 0xff), QColor(0x80, 0x00, 0x00),
      QColor(0x6b, 0x8e, 0x23), QColor(0xff, 0x45, 0x00), QColor(0x4b, 0x00, 0x82),
      QColor(0x00, 0xa8, 0x6b)};
  constexpr std::size_t count = std::size(Colours);
  // The place counts from the first benchmark entry and wraps round after the last colour. A name
  // not found there takes a colour by its hash, which another function may share.
  for (std::size_t e = FirstBenchmarkEntry; e < HashCatalogueSize; ++e)
    if (Name == HashCatalogue[e].Name) return Colours[(e - FirstBenchmarkEntry) % count];
  return Colours[std::hash<std::string>{}(Name) % count];
}

}  // namespace charts
