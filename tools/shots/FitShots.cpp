// The window at the sizes and font sizes it must fit: the default size, a
// small laptop's and a projector's, and with the window's font grown as far
// as 144 dpi would grow it; each with a table of 1,009 slots holding the
// palette's keys and after a distribution run.

#include "tools/shots/ShotSupport.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace shots {

namespace {

void FillBothPages(Shot &S, QTemporaryDir &Dir) {
  auto *pages = Find<QTabWidget>(S.W, "pgeMain");
  pages->setCurrentIndex(0);
  Find<QComboBox>(S.W, "lstInitialTableSize")->setCurrentText("1009");
  Click(Find<QPushButton>(S.W, "btnCreateHashTable"));
  Find<QListWidget>(S.W, "lstKeys")->selectAll();
  Click(Find<QToolButton>(S.W, "btnAddSelectedKeys"));

  pages->setCurrentWidget(Find<QWidget>(S.W, "shtPerformance"));
  const QString words = WriteWordsFile(Dir, 5000);
  S.Answers.FileAnswer = words;
  Click(Find<QPushButton>(S.W, "btnLoadFile"));
  WaitUntilIdle(S.W);
  Click(Find<QPushButton>(S.W, "btnSelectAll"));
  Click(Find<QPushButton>(S.W, "btnStartDistributionTest"));
  WaitUntilIdle(S.W);
}

void SaveBothPages(Shot &S, const QString &Name) {
  auto *pages = Find<QTabWidget>(S.W, "pgeMain");
  for (const char *page : {"shtHashTable", "shtPerformance"}) {
    pages->setCurrentWidget(Find<QWidget>(S.W, page));
    QTest::qWait(100);  // the map and the charts lay out on timers of their own
    S.SaveWindow(QStringLiteral("fit-%1-%2").arg(Name, QLatin1String(page)));
  }
}

}  // namespace

void FitScene(Shot &S) {
  QTemporaryDir dir;
  FillBothPages(S, dir);
  for (const QSize inside : {QSize(1000, 750), QSize(1366, 696), QSize(1280, 650)}) {
    S.W.resize(inside);
    SaveBothPages(S, QStringLiteral("%1x%2").arg(inside.width()).arg(inside.height()));
  }
  S.W.resize(1000, 750);
  for (const int points : {10, 12}) {
    QFont font = S.W.font();
    font.setPointSize(points);
    S.W.setFont(font);
    SaveBothPages(S, QStringLiteral("%1pt").arg(points));
  }
}

}  // namespace shots
