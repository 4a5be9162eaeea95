/*
 * Gives the charts their common frame: layout held back until first use, titles and names of runs,
 * fonts, inks for light and dark palettes, tooltips and export as pictures. Begin() opens a run
 * and either clears the chart or lays the run over the earlier ones. Derived charts draw the
 * figures, take names and line styles from here and call ApplyFont() after adding series, which
 * leads on to FitLegend() and ApplyInks(). The chart stays off the scene until Stage(), which
 * showing the view and both exports go through.
 */
#include "ui/charts/RunChart.h"

#include <QFileInfo>
#include <QStringList>

#include "ui/Controls.h"
#include "ui/PaletteInks.h"
#include "ui/charts/ChartParts.h"

#include <QtCharts/QAbstractAxis>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>

#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QCursor>
#include <QGraphicsLayout>
#include <QPainter>
#include <QSvgGenerator>
#include <QToolTip>
#include <QtCharts/QXYSeries>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

QChart *NewChart() {
  auto *chart = new QChart;
  chart->setMargins(QMargins(4, 4, 4, 4));
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  chart->setBackgroundRoundness(0);
  return chart;
}

// What Of shows under a light palette: kept on it (as Name) the first time,
// before a dark palette changes it.
template <typename T>
T LightValue(QObject *Of, const char *Name, const T &Now) {
  // A dynamic property, so the light value belongs to the one object and goes with it. It has to
  // be read before the first dark value is set, or the dark one would be kept as light.
  const QVariant kept = Of->property(Name);
  if (kept.isValid()) return kept.value<T>();
  Of->setProperty(Name, QVariant::fromValue(Now));
  return Now;
}

// Weighs each channel by itself: 200 and 100 at a share of 0.3 give 60 + 70 = 130.
QColor Mixed(const QColor &A, const QColor &B, double ShareOfA) {
  const auto mix = [&](int X, int Y) {
    return static_cast<int>(std::lround(X * ShareOfA + Y * (1.0 - ShareOfA)));
  };
  return {mix(A.red(), B.red()), mix(A.green(), B.green()), mix(A.blue(), B.blue())};
}

// A legend's box shows a colour only: a line style other than solid shows
// as a fill pattern of its own there, so that kept runs stay apart in it.
Qt::BrushStyle BoxPattern(Qt::PenStyle Line) {
  switch (Line) {
    case Qt::DashLine: return Qt::Dense4Pattern;
    case Qt::DotLine: return Qt::Dense6Pattern;
    case Qt::DashDotLine: return Qt::CrossPattern;
    case Qt::DashDotDotLine: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
  }
}

// Lines and bars stand out from the ground at 3:1, as graphics need to.
QColor Standing(const QColor &Light, const QColor &Ground) {
  return inks::ToColour(page::Lifted(inks::ToRgb(Light), inks::ToRgb(Ground), 3.0));
}

}  // namespace

RunChart::RunChart(RunKind KindDrawn, const char *Name, const char *Caption, QWidget *Parent)
    : QChartView(NewChart(), Parent), Drawn(KindDrawn), Title(controls::Text(Caption)) {
  setObjectName(QLatin1String(Name));
  setRenderHint(QPainter::Antialiasing);
  connect(chart(), &QGraphicsWidget::geometryChanged, this, &RunChart::FitLegend);
  // The view has put the chart into its scene; taken out, it belongs to this class until Stage()
  // or the destructor puts it back.
  scene()->removeItem(chart());
  chart()->installEventFilter(this);
  chart()->legend()->installEventFilter(this);
}

RunChart::~RunChart() {
  // The scene deletes its items; a chart never staged is not one yet.
  if (!Staged) scene()->addItem(chart());
}

// Until the chart is staged, layout requests to the watched objects are swallowed and their
// receivers noted, each once however often it asks. Afterwards the events pass as usual.
bool RunChart::eventFilter(QObject *Watched, QEvent *Event) {
  if (Event->type() == QEvent::LayoutRequest && !Staged) {
    if (std::find(HeldLayouts.begin(), HeldLayouts.end(), Watched) == HeldLayouts.end())
      HeldLayouts.push_back(Watched);
    return true;
  }
  return QChartView::eventFilter(Watched, Event);
}

void RunChart::Stage() {
  if (Staged) return;
  // Set before the held requests are sent again: otherwise eventFilter() would swallow them once
  // more and add to the list while the loop below walks it.
  Staged = true;
  scene()->addItem(chart());
  // The scene polishes a new item in a queued call: done now, before a paint.
  QCoreApplication::sendPostedEvents(scene(), QEvent::MetaCall);
  for (QObject *held : HeldLayouts) {
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(held, &request);
  }
  HeldLayouts.clear();
}

void RunChart::showEvent(QShowEvent *Event) {
  // Before the base class handles the event, so that the chart is in the scene and laid out when
  // the view appears.
  Stage();
  QChartView::showEvent(Event);
}

// "words.txt, 20000 keys, 40009 slots, LF 0.50, linear probing": what the
// chart was drawn from, for a picture that leaves the window.
QString RunChart::RunTitle(const RunRecord &Run) {
  // These two kinds return early, as key sets, tables and probing do not enter their titles.
  if (Run.Kind == RunKind::Speed)
    return QStringLiteral("Key length %1, %2 iterations").arg(Run.KeyLength).arg(Run.Iterations);
  if (Run.Kind == RunKind::KeyLengthSweep) return QStringLiteral("Key-length sweep");
  QStringList parts;
  // A keys file goes before a key set's name, and shows without its folders.
  if (!Run.KeysFile.empty())
    parts << QFileInfo(QString::fromStdString(Run.KeysFile)).fileName();
  else if (!Run.KeySet.empty())
    parts << QString::fromStdString(Run.KeySet);
  parts << QStringLiteral("%1 keys").arg(Run.KeyCount);
  if (Run.TableSize > 0) parts << QStringLiteral("%1 slots").arg(Run.TableSize);
  // A sweep runs through many load factors, so no single one can stand in its title.
  if (Run.Kind != RunKind::Sweep && Run.LoadFactor > 0.0)
    parts << QStringLiteral("LF %1").arg(Run.LoadFactor, 0, 'f', 2);
  if (Run.Kind != RunKind::Quality) {
    // Quadratic is asked first and wins if both flags are set; double hashing is what remains when
    // neither is.
    QString probing = Run.Quadratic ? QStringLiteral("quadratic probing")
                      : Run.Linear  ? QStringLiteral("linear probing")
                                    : QStringLiteral("double hashing (%1)")
                                         .arg(QString::fromStdString(Run.Secondary));
    if (Run.RobinHood) probing += QStringLiteral(", Robin Hood");
    parts << probing;
  }
  return parts.join(QStringLiteral(", "));
}

void RunChart::Begin(const RunRecord &Run) {
  // Read before Clear() can empty the chart. If runs are kept but nothing is drawn yet, the run
  // counts as the first one and takes the path below.
  Overlaid = KeepRuns && HasData();
  if (Overlaid) {
    ++RunIndex;
    // Escaped because the line breaks make the joined title HTML: a file name with & or < in it
    // would otherwise be read as markup.
    TitleLines << RunTitle(Run).toHtmlEscaped();
    // A line per run: joined on one line the later runs would be cut off.
    chart()->setTitle(TitleLines.join(QStringLiteral("<br>")));
    return;
  }
  RunIndex = 0;
  Clear();
  chart()->setTitle(RunTitle(Run));
  // Kept in escaped form for a later run that is laid over this one and joins its title to it.
  TitleLines = {chart()->title().toHtmlEscaped()};
}

// The name that identifies a line, used as a map key by the sweep charts. It leaves out the
// partial mark, which may come only with a later figure and would split one line in two;
// ShownName() adds it for display.
QString RunChart::RunName(const RunRecord &Run, const FunctionRecord &Figures) const {
  QString name = QString::fromStdString(Figures.Name);
  if (!KeepRuns) return name;
  if (Run.Kind == RunKind::Speed)
    return name + QStringLiteral(", key length %1, %2 iterations").arg(Run.KeyLength).arg(Run.Iterations);
  // A key-length sweep has no settings of its own to tell its runs apart.
  if (Run.Kind == RunKind::KeyLengthSweep) return name + QStringLiteral(", run %1").arg(RunIndex + 1);
  name += Run.Quadratic ? QStringLiteral(", quadratic")
          : Run.Linear  ? QStringLiteral(", linear")
                        : QStringLiteral(", double ") + QString::fromStdString(Run.Secondary);
  if (Run.RobinHood) name += QStringLiteral(", Robin Hood");
  if (Run.Kind == RunKind::Distribution)
    name += QStringLiteral(", LF %1").arg(Run.LoadFactor, 0, 'f', 2);
  return name;
}

QString RunChart::ShownName(const RunRecord &Run, const FunctionRecord &Figures) const {
  QString name = RunName(Run, Figures);
  if (Figures.Extent.Stopped) name += QStringLiteral(" (partial)");
  return name;
}

// Goes by the run's number and starts over after five: run 0 is solid, run 1 dashed, run 5 solid
// again.
Qt::PenStyle RunChart::RunLineStyle() const noexcept {
  constexpr Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                     Qt::DashDotDotLine};
  return styles[static_cast<std::size_t>(RunIndex) % std::size(styles)];
}

void RunChart::SetFontSize(int Points) {
  FontPoints = Points;
  ApplyFont();
}

// Covers the axes and series on the chart at the time of the call, so it is called again whenever
// a series has been added.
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
  // After the legend has been given the full size above, as this may make it smaller again.
  FitLegend();
  ApplyInks();
}

// Starts from FontPoints each time and not from the legend's present font, so the names grow back
// when the chart gets taller. Runs on every change of the chart's geometry.
void RunChart::FitLegend() {
  QLegend *legend = chart()->legend();
  if (!legend->isVisible()) return;
  int names = 0;
  for (const QLegendMarker *marker : legend->markers()) names += marker->isVisible() ? 1 : 0;
  // A name takes its line and some air; the chart's margins and the legend's
  // frame take the rest.
  const double room = chart()->size().height() - 24;
  if (names == 0 || room <= 0) return;
  // With 19 names and a chart 480 high, 30.4 line heights must fit 456, so a line may be 15 high;
  // the size does not go below 6 points.
  const QFont font = charts::FittingFont(FontPoints, 6, names * 1.6, room);
  // An equal font is left alone, which spares the legend a needless new layout.
  if (legend->font() != font) legend->setFont(font);
}

// Can run any number of times and under either palette: each dark ink is worked out from the kept
// light value or the palette, never from the ink now showing, and a light palette puts the kept
// values back.
void RunChart::ApplyInks() {
  const QPalette &colours = palette();
  const bool dark = inks::KindOf(colours) == page::PaletteKind::Dark;
  const QColor ground = colours.color(QPalette::Active, QPalette::Base);
  // Invalid under a light palette, which derived charts can test to leave their own texts in the
  // default ink.
  DarkText = dark ? inks::ToColour(page::Lifted(inks::ToRgb(colours.color(QPalette::Text)),
                                                inks::ToRgb(ground)))
                  : QColor();
  // Used only under a dark palette; mixed from an invalid DarkText they have no meaning.
  const QColor grid = Mixed(DarkText, ground, 0.3), line = Mixed(DarkText, ground, 0.6);
  QChart *c = chart();
  const QBrush background = LightValue(c, "lightBackground", c->backgroundBrush());
  c->setBackgroundBrush(dark ? QBrush(ground) : background);
  const QBrush title = LightValue(c, "lightTitle", c->titleBrush());
  c->setTitleBrush(dark ? QBrush(DarkText) : title);
  QLegend *legend = c->legend();
  const QColor labels = LightValue(legend, "lightLabels", legend->labelColor());
  legend->setLabelColor(dark ? DarkText : labels);
  for (QAbstractAxis *axis : c->axes()) {
    const QColor text = LightValue(axis, "lightLabels", axis->labelsColor());
    const QBrush heading = LightValue(axis, "lightTitle", axis->titleBrush());
    const QColor lines = LightValue(axis, "lightGrid", axis->gridLineColor());
    const QColor minor = LightValue(axis, "lightMinorGrid", axis->minorGridLineColor());
    const QColor edge = LightValue(axis, "lightLine", axis->linePenColor());
    axis->setLabelsColor(dark ? DarkText : text);
    axis->setTitleBrush(dark ? QBrush(DarkText) : heading);
    axis->setGridLineColor(dark ? grid : lines);
    axis->setMinorGridLineColor(dark ? Mixed(DarkText, ground, 0.15) : minor);
    axis->setLinePenColor(dark ? line : edge);
  }
  for (QAbstractSeries *series : c->series()) {
    if (auto *xy = qobject_cast<QXYSeries *>(series)) {
      // Lifting starts from the series' own colour, so repeated calls do not make it lighter and
      // lighter.
      const QColor own = LightValue(xy, "lightInk", xy->color());
      xy->setColor(dark ? Standing(own, ground) : own);
      // Follows setColor(), as the pattern is drawn in the colour the line has just been given.
      if (const Qt::PenStyle style = xy->pen().style(); style != Qt::SolidLine)
        for (QLegendMarker *marker : legend->markers(xy))
          marker->setBrush(QBrush(xy->color(), BoxPattern(style)));
    } else if (auto *bars = qobject_cast<QAbstractBarSeries *>(series)) {
      for (QBarSet *set : bars->barSets()) {
        const QColor own = LightValue(set, "lightInk", set->color());
        const QColor border = LightValue(set, "lightBorder", set->borderColor());
        set->setColor(dark ? Standing(own, ground) : own);
        // The border takes the same lifted ink as the bar, since its light colour was chosen for a
        // light ground.
        set->setBorderColor(dark ? Standing(own, ground) : border);
      }
    }
  }
}

void RunChart::changeEvent(QEvent *Event) {
  QChartView::changeEvent(Event);
  // Goes through a virtual method, so that a chart with texts of its own can redraw them:
  // KeyLengthChart lays out its legend again there.
  if (Event->type() == QEvent::PaletteChange) PaletteChanged();
}

void RunChart::ShowTip(const QString &Text) { QToolTip::showText(QCursor::pos(), Text, this); }

// Stretches the view's present contents to Width by Height pixels, without keeping the
// proportions. At 192 dpi the scale is 2, so a picture 1600 wide is addressed as 800 units.
QByteArray RunChart::Png(int Width, int Height, int Dpi) {
  Stage();
  const double scale = Dpi / 96.0;
  QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it is filled before anything is painted on it.
  image.fill(Qt::white);
  // Dots per inch become dots per metre, rounded to the nearest: 96 / 0.0254 is about 3779.5 and
  // gives 3780.
  image.setDotsPerMeterX(static_cast<int>(Dpi / 0.0254 + 0.5));
  image.setDotsPerMeterY(static_cast<int>(Dpi / 0.0254 + 0.5));
  {
    // The block ends the painter, and with it the painting, before the image is saved.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    render(&painter, QRectF(0, 0, Width / scale, Height / scale), rect(),
           Qt::IgnoreAspectRatio);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Exactly "svg" in lower case gives a vector picture; any other format gives a PNG of the view as
// it stands on the screen, in its present size.
QByteArray RunChart::Image(const QString &Format) {
  Stage();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (Format == QLatin1String("svg")) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size());
    svg.setViewBox(rect());
    svg.setTitle(Title);
    // Declared after the generator and so destroyed first: the drawing is finished and written to
    // the buffer before the bytes are returned.
    QPainter painter(&svg);
    render(&painter);
  } else {
    grab().save(&buffer, "PNG");
  }
  return bytes;
}
