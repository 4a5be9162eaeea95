#pragma once
// The performance page's right side: the output pane above the charts, and
// the pane's own buttons and ticks below them.

#include <QFrame>

class ChartsPanel;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QSplitter;

class ResultsPanel final : public QFrame {
 public:
  explicit ResultsPanel(QWidget *Parent);

  QSplitter *splResults;  // the pane above, the charts below
  QPlainTextEdit *mmoResults;
  ChartsPanel *pgeCharts;
  QFrame *pnlResultsBottom;
  QPushButton *btnClearResults;
  QPushButton *btnSaveResults;
  QPushButton *btnSaveChart;
  QPushButton *btnFont;
  QCheckBox *chkWordWrap;
  QCheckBox *chkClearBetween;
  QCheckBox *chkKeepRuns;  // "Keep earlier runs" on the charts

 protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;
};
