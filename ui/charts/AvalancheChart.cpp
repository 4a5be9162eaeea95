/*
 * Paints a heat map of avalanche bias over a chart that supplies only the axes and the plot
 * rectangle. Add stores a copy of a function's figures and a box item at the same position, so the
 * box's index picks the entry. Painting, the tooltip and mouse tracking all go through Shown,
 * which gives null when nothing is selected. Entries and the box must therefore change together,
 * as they do in Add and Clear.
 */
#include "ui/charts/AvalancheChart.h"

#include "ui/Controls.h"
#include "ui/charts/ChartParts.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QComboBox>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace charts;

namespace {

// Room right of the plot for the colour scale and its labels.
constexpr int ScaleRoom = 64;

// Takes a share, not a percentage: 0.1234 gives "12.3%", and 0.5 with no decimals "50%".
QString Percent(double Share, int Decimals = 1) {
  return QString::number(100.0 * Share, 'f', Decimals) + QLatin1Char('%');
}

}  // namespace

AvalancheChart::AvalancheChart(QWidget *Parent)
    : RunChart(RunKind::Quality, "chtAvalanche", "Avalanche", Parent),
      lstAvalancheFunction(new QComboBox(this)),
      Inputs(new QValueAxis),
      Outputs(new QValueAxis),
      Frame(new QLineSeries) {
  lstAvalancheFunction->setObjectName(QStringLiteral("lstAvalancheFunction"));
  lstAvalancheFunction->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  Inputs->setTitleText(controls::Text("input bit"));
  Outputs->setTitleText(controls::Text("output bit"));
  Inputs->setRange(0, AvalancheInputBits);
  Outputs->setRange(0, AvalancheOutputBits);
  Inputs->setTickCount(9);   // a label every 16 bits, two bytes
  Outputs->setTickCount(5);  // every 8 bits, a byte
  for (QValueAxis *axis : {Inputs, Outputs}) {
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setGridLineVisible(false);
  }
  chart()->addAxis(Inputs, Qt::AlignBottom);
  chart()->addAxis(Outputs, Qt::AlignLeft);
  chart()->addSeries(Frame);
  Frame->attachAxis(Inputs);
  Frame->attachAxis(Outputs);
  chart()->legend()->hide();
  // Without tracking, Qt reports mouse moves only while a button is held, and the cell tooltip
  // would not follow the pointer.
  setMouseTracking(true);
  // Runs for changes made by the program too: the first item added selects itself, and clearing
  // the box moves the index to -1.
  connect(lstAvalancheFunction, &QComboBox::currentIndexChanged, this, [this] {
    viewport()->update();
    const QualityFigures *shown = Shown();
    // Negative bits make CellText leave out the cell's line and give only the worst cell and the
    // mean.
    setToolTip(shown != nullptr ? CellText(-1, -1) : QString());
  });
  PlaceBox();
  Clear();
}

QColor AvalancheChart::BiasColour(double Bias) {
  // White to a deep red: a share of red that grows with the bias.
  const double b = std::clamp(Bias, 0.0, 1.0);
  // Each channel runs in a straight line from 255 to its full value. A bias of 0.5 gives red 255 -
  // 77 * 0.5 = 216.5, rounded to 217, green 140 and blue 149.
  const auto mix = [b](int Full) { return static_cast<int>(std::lround(255.0 + (Full - 255.0) * b)); };
  return {mix(0xb2), mix(0x18), mix(0x2b)};
}

// The pointer goes into Entries, so it holds only until the next Add or Clear.
const QualityFigures *AvalancheChart::Shown() const {
  const int index = lstAvalancheFunction->currentIndex();
  if (index < 0 || index >= static_cast<int>(Entries.size())) return nullptr;
  return &Entries[static_cast<std::size_t>(index)].Figures;
}

QString AvalancheChart::CellText(int Input, int Output) const {
  const QualityFigures *q = Shown();
  if (q == nullptr) return {};
  int worstIn = 0, worstOut = 0;
  // The strict comparison keeps the first of equal cells, lowest input bit first; a matrix without
  // any bias reports bits 0 and 0.
  for (int i = 0; i < AvalancheInputBits; ++i)
    for (int j = 0; j < AvalancheOutputBits; ++j)
      if (q->Bias(i, j) > q->Bias(worstIn, worstOut)) {
        worstIn = i;
        worstOut = j;
      }
  QString text;
  if (Input >= 0 && Output >= 0)
    text = QStringLiteral("Input bit %1, output bit %2: bias %3 (changed in %4 of samples)\n")
               .arg(Input)
               .arg(Output)
               .arg(Percent(q->Bias(Input, Output)), Percent(q->ChangeShare(Input, Output)));
  return text + QStringLiteral("Worst: input bit %1, output bit %2, bias %3; mean bias %4")
                    .arg(worstIn)
                    .arg(worstOut)
                    .arg(Percent(q->Bias(worstIn, worstOut)), Percent(q->MeanBias, 2));
}

void AvalancheChart::Clear() {
  // Emptied before the box, whose clear() signals at once: the handler then finds no entry and
  // sets an empty tooltip.
  Entries.clear();
  lstAvalancheFunction->clear();
  lstAvalancheFunction->setEnabled(false);
  setToolTip(QString());
  viewport()->update();
}

bool AvalancheChart::HasData() const { return !Entries.empty(); }

void AvalancheChart::Add(const RunRecord & /*Run*/, const FunctionRecord &Figures) {
  // A function stopped before its first sample has no matrix to show.
  if (!Figures.Quality || !Figures.Quality->AvalancheMeasured()) return;
  // The entry must be stored before addItem: the first item becomes current immediately, and the
  // handler looks up its figures to set the tooltip.
  Entries.push_back({ChartName(Figures), *Figures.Quality});
  lstAvalancheFunction->addItem(Entries.back().Name);
  lstAvalancheFunction->setEnabled(true);
  // The box is as wide as its longest name, so a new name may need more room.
  PlaceBox();
  viewport()->update();
}

void AvalancheChart::SetFontSize(int Points) {
  RunChart::SetFontSize(Points);
  lstAvalancheFunction->setFont(controls::SansFont(Points));
  PlaceBox();
}

// The top margin follows the box's height: a box 24 pixels tall spans 4 to 28, and the margin is
// 30.
void AvalancheChart::PlaceBox() {
  lstAvalancheFunction->adjustSize();
  const QSize box = lstAvalancheFunction->sizeHint();
  lstAvalancheFunction->resize(box);
  lstAvalancheFunction->move(6, 4);
  chart()->setMargins(QMargins(4, box.height() + 6, ScaleRoom, 4));
}

void AvalancheChart::resizeEvent(QResizeEvent *Event) {
  RunChart::resizeEvent(Event);
  PlaceBox();
}

void AvalancheChart::drawForeground(QPainter *Painter, const QRectF &Rect) {
  RunChart::drawForeground(Painter, Rect);
  const QualityFigures *q = Shown();
  // The plot area is in the chart's coordinates, while the foreground is painted in the scene's.
  const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
  if (q == nullptr || plot.width() <= 0 || plot.height() <= 0) return;
  Painter->save();
  Painter->setPen(Qt::NoPen);
  const double w = plot.width() / AvalancheInputBits, h = plot.height() / AvalancheOutputBits;
  // Scene y grows downwards, so output bit j has its top edge at bottom - (j + 1) * h, which puts
  // bit 0 lowest. The extra half unit overlaps neighbouring cells to hide seams between them.
  for (int i = 0; i < AvalancheInputBits; ++i)
    for (int j = 0; j < AvalancheOutputBits; ++j)
      Painter->fillRect(QRectF(plot.left() + i * w, plot.bottom() - (j + 1) * h, w + 0.5, h + 0.5),
                        BiasColour(q->Bias(i, j)));
  // The scale: 0 % at the bottom, 100 % at the top.
  const QRectF scale(plot.right() + 12, plot.top(), 14, plot.height());
  // Two stops are enough, because BiasColour is linear in each channel just as the gradient is, so
  // the scale matches the cells.
  QLinearGradient ramp(scale.bottomLeft(), scale.topLeft());
  ramp.setColorAt(0.0, BiasColour(0.0));
  ramp.setColorAt(1.0, BiasColour(1.0));
  Painter->fillRect(scale, ramp);
  const QColor text = DarkText.isValid() ? DarkText : palette().color(QPalette::Text);
  Painter->setPen(text);
  Painter->drawRect(scale);
  Painter->setFont(controls::SansFont(FontPoints));
  const QFontMetrics metrics(Painter->font());
  // Labels start 12 + 14 + 4 = 30 pixels right of the plot, within ScaleRoom. Half the ascent
  // centres each one on its mark.
  for (const double share : {0.0, 0.5, 1.0}) {
    const double y = scale.bottom() - share * scale.height();
    Painter->drawText(QPointF(scale.right() + 4, y + metrics.ascent() / 2.0 - 1), Percent(share, 0));
  }
  Painter->drawText(QPointF(scale.left(), scale.top() - 4), controls::Text("bias"));
  Painter->restore();
}

void AvalancheChart::mouseMoveEvent(QMouseEvent *Event) {
  RunChart::mouseMoveEvent(Event);
  if (Shown() == nullptr) return;
  const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
  const QPointF at = mapToScene(Event->position().toPoint());
  if (!plot.contains(at)) return;
  // The inverse of the painting: with 128 input bits, 333 pixels into a plot 640 wide gives 66.6,
  // so bit 66. The right edge counts as inside and would give 128, hence the clamp to 127.
  const int i = std::clamp(
      static_cast<int>((at.x() - plot.left()) / plot.width() * AvalancheInputBits), 0,
      AvalancheInputBits - 1);
  // Measured up from the bottom, to match the painted rows.
  const int j = std::clamp(
      static_cast<int>((plot.bottom() - at.y()) / plot.height() * AvalancheOutputBits), 0,
      AvalancheOutputBits - 1);
  ShowTip(CellText(i, j));
}
