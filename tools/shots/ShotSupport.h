#pragma once
// What the scenes of slotwise_shots share: a shown window, its controls found
// by name, dialogs that answer without a box, and the folder the pictures go to.

#include "ui/Dialogs.h"
#include "ui/OAHashTableMain.h"
#include "ui/PerformancePage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace shots {

// Answers the file dialog with FileAnswer and cancels the others; error boxes
// go to standard error, as nobody would see them.
class ShotDialogs final : public Dialogs {
 public:
  QString FileAnswer;

  void ShowError(QWidget *, const QString &Title, const QString &Text) override {
    std::fprintf(stderr, "%s: %s\n", qPrintable(Title), qPrintable(Text));
  }
  QString GetOpenFileName(QWidget *) override { return FileAnswer; }
  bool GetFont(QWidget *, QFont &) override { return false; }
  QString GetSaveFileName(QWidget *, const QString &, QString &) override { return {}; }
  bool ConfirmReplace(QWidget *, const QString &) override { return false; }
};

// The window's control of that objectName and kind; a missing one ends the scene.
template <typename W = QWidget>
W *Find(const QObject &Window, const char *Name) {
  auto *widget = Window.findChild<W *>(QLatin1String(Name));
  if (widget == nullptr) throw std::runtime_error(std::string("no control ") + Name);
  return widget;
}

inline void Click(QAbstractButton *Button) { QTest::mouseClick(Button, Qt::LeftButton); }

// A run goes on a thread of its own: processes the window's events until it
// has ended and its end has been shown.
inline void WaitUntilIdle(TOAHashMain &Window) {
  if (!QTest::qWaitFor([&] { return !Window.Performance().WorkRunning(); }, 600000))
    throw std::runtime_error("the work did not end");
}

// A keys file of Count words ("word" and a number, some repeated) in Dir.
inline QString WriteWordsFile(const QTemporaryDir &Dir, int Count) {
  const QString path = Dir.filePath(QStringLiteral("words.txt"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write a keys file");
  for (int i = 0; i < Count; ++i) file.write("word" + QByteArray::number(i * 7919 % 100003) + "\n");
  return path;
}

// One scene: a fresh window, shown, whose first activation has run, with
// every page built (as it is soon after it appears).
struct Shot {
  Shot(const QString &Folder, ShotDialogs &Answering) : Dir(Folder), Answers(Answering) {
    W.show();
    if (!QTest::qWaitForWindowExposed(&W)) throw std::runtime_error("the window is not shown");
    QApplication::processEvents();
    W.BuildAllPages();
  }

  void Save(const QPixmap &Picture, const QString &Name) const {
    const QString path = Dir + "/" + Name + ".png";
    if (!Picture.save(path)) throw std::runtime_error("cannot write " + path.toStdString());
  }
  void SaveWindow(const QString &Name) { Save(W.grab(), Name); }

  const QString Dir;
  ShotDialogs &Answers;
  TOAHashMain W;
};

// The scenes, each writing its pictures into Shot::Dir.
void PagesScene(Shot &S);
void TableScene(Shot &S);
void SlotMapScene(Shot &S);
void ModernScene(Shot &S);
void ExplanationsScene(Shot &S);
void PerformanceScene(Shot &S);
void ChartsScene(Shot &S);
void QualityScene(Shot &S);
void DarkScene(Shot &S);
void FitScene(Shot &S);
void DetailedRunScene(Shot &S);
void PlainSpeedScene(Shot &S);
void SweepScene(Shot &S);
void ProbingScene(Shot &S);
void StepsScene(Shot &S);
void FillScene(Shot &S);
void HomeworkScene(Shot &S);

}  // namespace shots
