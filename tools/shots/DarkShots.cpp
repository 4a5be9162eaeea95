// The window under Fusion with a dark palette: the table page with a table of
// 1,009 slots holding the palette's keys, the slot map, and the performance
// page after a distribution run.

#include "tools/shots/ShotSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace shots {
namespace {

QPalette DarkPalette() {
  QPalette p;
  const QColor window(53, 53, 53), base(42, 42, 42), text(230, 230, 230);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
  p.setColor(QPalette::ToolTipBase, window);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Link, QColor(42, 130, 218));
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, Qt::black);
  p.setColor(QPalette::Light, QColor(80, 80, 80));
  p.setColor(QPalette::Midlight, QColor(66, 66, 66));
  p.setColor(QPalette::Mid, QColor(40, 40, 40));
  p.setColor(QPalette::Dark, QColor(30, 30, 30));
  p.setColor(QPalette::Shadow, QColor(20, 20, 20));
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
  return p;
}

// The application's style and palette for the scene; the next scene gets the
// old ones back.
class DarkTheme {
 public:
  DarkTheme() : Style(QApplication::style()->name()), Palette(QApplication::palette()) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(DarkPalette());
  }
  ~DarkTheme() {
    QApplication::setStyle(QStyleFactory::create(Style));
    QApplication::setPalette(Palette);
  }
  DarkTheme(const DarkTheme &) = delete;
  DarkTheme &operator=(const DarkTheme &) = delete;

 private:
  QString Style;
  QPalette Palette;
};

}  // namespace

void DarkScene(Shot &S) {
  const DarkTheme theme;
  QApplication::processEvents();
  auto *pages = Find<QTabWidget>(S.W, "pgeMain");
  for (int i = 0; i < pages->count(); ++i) {
    pages->setCurrentIndex(i);
    QApplication::processEvents();
    S.SaveWindow(QString("dark-page%1-%2").arg(i).arg(pages->widget(i)->objectName()));
  }
  pages->setCurrentIndex(0);

  // Every palette key in a table of 1,009 slots, drawn in the probe counts' inks.
  Find<QComboBox>(S.W, "lstInitialTableSize")->setCurrentText("1009");
  Find<QComboBox>(S.W, "lstPrimaryHashFunction")->setCurrentIndex(12);  // FNV: every probe count
  Click(Find<QPushButton>(S.W, "btnCreateHashTable"));
  auto *palette = Find<QListWidget>(S.W, "lstKeys");
  palette->selectAll();
  Click(Find<QToolButton>(S.W, "btnAddSelectedKeys"));
  Find<QCheckBox>(S.W, "chkOwnerDraw")->setChecked(true);
  auto *key = Find<QLineEdit>(S.W, "edtAddDeleteKey");
  key->selectAll();
  QTest::keyClicks(key, QStringLiteral("150001"));
  Click(Find<QPushButton>(S.W, "btnFindKey"));
  Find<QComboBox>(S.W, "lstMaxLoadFactor")->setCurrentText("0.950");  // settings changed
  QTest::qWait(100);
  S.SaveWindow("dark-table");
  const QImage band = Find<QWidget>(S.W, "imgSlotMap")->grab().toImage();
  band.scaled(band.size() * 3).save(S.Dir + "/dark-map-x3.png");

  // A distribution run with its output and charts.
  pages->setCurrentWidget(Find<QWidget>(S.W, "shtPerformance"));
  QTemporaryDir dir;
  const QString words = WriteWordsFile(dir, 10000);
  S.Answers.FileAnswer = words;
  Click(Find<QPushButton>(S.W, "btnLoadFile"));
  WaitUntilIdle(S.W);
  Click(Find<QPushButton>(S.W, "btnSelectAll"));
  Find<QCheckBox>(S.W, "chkShowDistributions")->setChecked(true);
  Find<QCheckBox>(S.W, "chkCompareUniform")->setChecked(true);
  Click(Find<QPushButton>(S.W, "btnStartDistributionTest"));
  WaitUntilIdle(S.W);
  QTest::qWait(200);  // charts lay out on timers of their own
  S.SaveWindow("dark-performance");
  auto *charts = Find<QTabWidget>(S.W, "pgeCharts");
  for (int i = 0; i < charts->count(); ++i) {
    charts->setCurrentIndex(i);
    QTest::qWait(100);
    S.Save(charts->currentWidget()->grab(), QStringLiteral("dark-chart-%1").arg(i + 1));
  }
}

}  // namespace shots
