#include "ui/ChartsPanel.h"

#include "ui/charts/AverageProbesChart.h"
#include "ui/charts/KeyLengthChart.h"
#include "ui/charts/LoadSweepChart.h"
#include "ui/charts/ProbeCountsChart.h"
#include "ui/charts/SpeedChart.h"

ChartsPanel::ChartsPanel(QWidget *Parent) : QTabWidget(Parent) {
  // Every tab in view: the panel is never narrower than its tabs.
  setUsesScrollButtons(false);
  setElideMode(Qt::ElideNone);
  setObjectName(QStringLiteral("pgeCharts"));
  setDocumentMode(true);
  Charts = {new ProbeCountsChart(this), new AverageProbesChart(this), new LoadSweepChart(this),
            new SpeedChart(this), new KeyLengthChart(this)};
  for (RunChart *chart : Charts) addTab(chart, chart->Caption());
  connect(this, &QTabWidget::currentChanged, this, &ChartsPanel::ContentChanged);
}

void ChartsPanel::BeginRun(const RunRecord &Run) {
  for (RunChart *chart : Charts)
    if (chart->Draws(Run.Kind)) chart->Begin(Run);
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
  for (RunChart *chart : Charts) chart->Clear();
  emit ContentChanged();
}

void ChartsPanel::SetFontSize(int Points) {
  for (RunChart *chart : Charts) chart->SetFontSize(Points);
}

RunChart *ChartsPanel::Current() const { return qobject_cast<RunChart *>(currentWidget()); }

bool ChartsPanel::CurrentHasData() const {
  const RunChart *chart = Current();
  return chart != nullptr && chart->HasData();
}

QByteArray ChartsPanel::CurrentImage(const QString &Format) const {
  RunChart *chart = Current();
  return chart != nullptr ? chart->Image(Format) : QByteArray();
}
