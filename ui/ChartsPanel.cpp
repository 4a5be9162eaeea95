/*
 * Holds one chart per tab and passes a run's records to those charts that draw its kind. A run
 * comes in through BeginRun, then AddFunction for the figures of each function; both, like Clear
 * and a change of tab, emit ContentChanged so that listeners can ask again about the current
 * chart. The rest fits the tab captions to the panel's width by shrinking their font.
 */
#include "ui/ChartsPanel.h"

#include "ui/charts/AvalancheChart.h"
#include "ui/charts/AverageProbesChart.h"
#include "ui/charts/CollisionsChart.h"
#include "ui/charts/KeyLengthChart.h"
#include "ui/charts/LoadSweepChart.h"
#include "ui/charts/ProbeCountsChart.h"
#include "ui/charts/SpeedChart.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTabBar>

namespace {

// Captions are not made smaller than this to fit.
constexpr int SmallestCaption = 7;

}  // namespace

ChartsPanel::ChartsPanel(QWidget *Parent) : QTabWidget(Parent) {
  // Every tab in view: the panel is never narrower than its tabs.
  setUsesScrollButtons(false);
  setElideMode(Qt::ElideNone);
  setObjectName(QStringLiteral("pgeCharts"));
  setDocumentMode(true);
  // The order here is the order of the tabs. The charts are children of Qt parents, which delete
  // them.
  Charts = {new ProbeCountsChart(this), new AverageProbesChart(this), new LoadSweepChart(this),
            new SpeedChart(this), new KeyLengthChart(this), new CollisionsChart(this),
            new AvalancheChart(this)};
  for (RunChart *chart : Charts) addTab(chart, chart->Caption());
  connect(this, &QTabWidget::currentChanged, this, &ChartsPanel::ContentChanged);
}

void ChartsPanel::StageCharts() {
  for (RunChart *chart : Charts) chart->Stage();
}

void ChartsPanel::BeginRun(const RunRecord &Run) {
  for (RunChart *chart : Charts)
    if (chart->Draws(Run.Kind)) {
      // The setting reaches a chart only here, before its Begin, so a change made by SetKeepRuns
      // during a run waits for the next one.
      chart->SetKeepRuns(KeepRuns);
      chart->Begin(Run);
    }
  emit ContentChanged();
}

void ChartsPanel::AddFunction(const RunRecord &Run, const FunctionRecord &Figures) {
  for (RunChart *chart : Charts)
    if (chart->Draws(Run.Kind)) {
      chart->Add(Run, Figures);
      chart->FitLegend();
    }
  emit ContentChanged();
}

void ChartsPanel::Clear() {
  for (RunChart *chart : Charts) {
    chart->Clear();
    chart->chart()->setTitle(QString());
  }
  emit ContentChanged();
}

void ChartsPanel::SetKeepRuns(bool Keep) { KeepRuns = Keep; }

void ChartsPanel::SetFontSize(int Points) {
  for (RunChart *chart : Charts) chart->SetFontSize(Points);
}

// Null when there is no current tab, which the callers below answer with false or an empty result.
RunChart *ChartsPanel::Current() const { return qobject_cast<RunChart *>(currentWidget()); }

bool ChartsPanel::CurrentHasData() const {
  const RunChart *chart = Current();
  return chart != nullptr && chart->HasData();
}

// Estimates the width in another font without setting it: a tab 70 wide whose caption takes 50 now
// and 40 in Font counts as 70 - 50 + 40 = 60.
int ChartsPanel::TabsWidth(const QFont &Font) const {
  const QFontMetrics now(tabBar()->font()), then(Font);
  int width = 0;
  for (int t = 0; t < count(); ++t) {
    const QString caption = tabText(t);
    // A tab is its caption and the style's room around it.
    width += tabBar()->tabRect(t).width() - now.horizontalAdvance(caption) +
             then.horizontalAdvance(caption);
  }
  return width;
}

QSize ChartsPanel::minimumSizeHint() const {
  const QSize full = QTabWidget::minimumSizeHint();
  const QFont base = parentWidget() != nullptr ? parentWidget()->font() : font();
  // A font sized in pixels has a point size of -1 and also ends here, with the full width.
  if (base.pointSize() <= SmallestCaption) return full;
  QFont smallest = base;
  smallest.setPointSize(SmallestCaption);
  return {std::min(full.width(), TabsWidth(smallest) + 4), full.height()};
}

// Starts from the parent's font, not the panel's own, which may be shrunk already; so captions
// grow back when there is room. From 10 points it tries 9, 8 and 7, and stays at 7 even if that is
// still too wide.
void ChartsPanel::FitTabs() {
  const QFont base = parentWidget() != nullptr ? parentWidget()->font() : font();
  QFont fitting = base;
  if (base.pointSize() > 0)
    while (fitting.pointSize() > SmallestCaption && TabsWidth(fitting) > width())
      fitting.setPointSize(fitting.pointSize() - 1);
  if (font() != fitting) setFont(fitting);
}

void ChartsPanel::resizeEvent(QResizeEvent *Event) {
  QTabWidget::resizeEvent(Event);
  FitTabs();
}

void ChartsPanel::changeEvent(QEvent *Event) {
  QTabWidget::changeEvent(Event);
  // The page's font changed: the captions start again from it.
  if (Event->type() == QEvent::ParentChange) FitTabs();
}

QByteArray ChartsPanel::CurrentImage(const QString &Format) const {
  RunChart *chart = Current();
  return chart != nullptr ? chart->Image(Format) : QByteArray();
}

QByteArray ChartsPanel::CurrentPng(const PictureSize &Size) const {
  RunChart *chart = Current();
  return chart != nullptr ? chart->Png(Size.Width, Size.Height, Size.Dpi) : QByteArray();
}

PictureSize ChartsPanel::CurrentSize() const {
  const RunChart *chart = Current();
  if (chart == nullptr) return {};
  return {chart->width(), chart->height(), static_cast<int>(chart->logicalDpiX())};
}
