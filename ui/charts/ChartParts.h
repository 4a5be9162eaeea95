#pragma once
// What the performance page's charts share: figures for their tooltips, the
// log and names axes, and how a function is named and coloured in every chart.

#include "perf/RunResults.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>
#include <string>

class QBarCategoryAxis;
class QLineSeries;
class QLogValueAxis;

namespace charts {

[[nodiscard]] QString Figure(double Value, int Decimals = 3);
// A dash where there is no expectation.
[[nodiscard]] QString Expected(std::optional<double> Value);

// The data point of Series nearest to X (the mouse's point lies on a line
// between two of them); -1 for an empty series.
[[nodiscard]] int NearestPoint(const QLineSeries &Series, double X);

// A log axis runs between powers of its base: labels fall on 1, 10, 100 ...
// whatever the data, and the minor ticks fill the decades between.
void SetLogRange(QLogValueAxis *Axis, double Low, double High);
// Base 10, eight minor ticks, titled Title.
[[nodiscard]] QLogValueAxis *LogAxis(const char *Title);
// The functions' names down the side, whole.
[[nodiscard]] QBarCategoryAxis *NamesAxis();
// Name goes before the others (the axis' own insert leaves its range behind).
void PutFirst(QBarCategoryAxis *Axis, const QString &Name);

// The chart font of Points, or a smaller one down to Smallest, whose line
// height times Lines fits Room: Qt leaves out labels and legend names that
// would overlap.
[[nodiscard]] QFont FittingFont(int Points, int Smallest, double Lines, double Room);

// The name a chart shows for a function: a measurement a stop cut short says so.
[[nodiscard]] QString ChartName(const FunctionRecord &Figures);
// A function's colour, the same in every chart: by its place in the catalogue.
[[nodiscard]] QColor FunctionColour(const std::string &Name);

}  // namespace charts
