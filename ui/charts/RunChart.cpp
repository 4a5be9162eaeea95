#include "ui/charts/RunChart.h"

#include "ui/Controls.h"

#include <QtCharts/QAbstractAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>

#include <QBuffer>
#include <QCursor>
#include <QGraphicsLayout>
#include <QPainter>
#include <QSvgGenerator>
#include <QToolTip>

namespace {

QChart *NewChart() {
  auto *chart = new QChart;
  chart->setMargins(QMargins(4, 4, 4, 4));
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  chart->setBackgroundRoundness(0);
  return chart;
}

}  // namespace

RunChart::RunChart(RunKind KindDrawn, const char *Name, const char *Caption, QWidget *Parent)
    : QChartView(NewChart(), Parent), Drawn(KindDrawn), Title(controls::Text(Caption)) {
  setObjectName(QLatin1String(Name));
  setRenderHint(QPainter::Antialiasing);
}

void RunChart::Begin(const RunRecord & /*Run*/) { Clear(); }

void RunChart::SetFontSize(int Points) {
  FontPoints = Points;
  ApplyFont();
}

void RunChart::ApplyFont() {
  const QFont font = controls::SansFont(FontPoints);
  QFont title = font;
  title.setBold(true);
  chart()->legend()->setFont(font);
  for (QAbstractAxis *axis : chart()->axes()) {
    axis->setLabelsFont(font);
    axis->setTitleFont(font);
  }
  chart()->setTitleFont(title);
}

void RunChart::ShowTip(const QString &Text) { QToolTip::showText(QCursor::pos(), Text, this); }

QByteArray RunChart::Image(const QString &Format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (Format == QLatin1String("svg")) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size());
    svg.setViewBox(rect());
    svg.setTitle(Title);
    QPainter painter(&svg);
    render(&painter);
  } else {
    grab().save(&buffer, "PNG");
  }
  return bytes;
}
