// Scenes of "Step through" and "Fill": an insert stepped with its pseudocode,
// a growth's own step and one of its re-insertions, a Pack move, a Robin Hood
// swap, and a fill to 0.95 under linear probing.

#include "tools/shots/ShotSupport.h"

#include "ui/TablePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>

namespace shots {

namespace {

void Type(Shot &S, const QString &Key) {
  auto *box = Find<QLineEdit>(S.W, "edtAddDeleteKey");
  box->selectAll();
  QTest::keyClicks(box, Key);
}

void Create(Shot &S, const char *Size, const char *MaxLoad, bool Pack) {
  Find<QComboBox>(S.W, "lstInitialTableSize")->setCurrentText(Size);
  Find<QComboBox>(S.W, "lstMaxLoadFactor")->setCurrentText(MaxLoad);
  Click(Find<QRadioButton>(S.W, Pack ? "radPack" : "radMark"));
  Click(Find<QPushButton>(S.W, "btnCreateHashTable"));
}

void Forward(Shot &S, int Times) {
  for (int i = 0; i < Times; ++i) Click(Find<QPushButton>(S.W, "btnStepForward"));
  QApplication::processEvents();
}

}  // namespace

void StepsScene(Shot &S) {
  auto *step = Find<QCheckBox>(S.W, "chkStepThrough");
  auto *add = Find<QPushButton>(S.W, "btnAddKey");
  // 101001, 110001 and 120001 share home slot 1 of 11 under Simple.
  Create(S, "11", "0.750", false);
  for (const QString key : {"101001", "110001"}) {
    Type(S, key);
    Click(add);
  }
  step->setChecked(true);
  Type(S, "120001");
  Click(add);
  Forward(S, 1);
  S.SaveWindow("steps-insert");
  Find<QPushButton>(S.W, "btnStepEnd")->click();
  QApplication::processEvents();
  S.SaveWindow("steps-insert-end");

  // The fourth key passes 0.75 of 5 slots: the table grows to 11 first.
  step->setChecked(false);
  Create(S, "5", "0.750", false);
  for (const QString key : {"101001", "102001", "103001"}) {
    Type(S, key);
    Click(add);
  }
  step->setChecked(true);
  Type(S, "104001");
  Click(add);
  QApplication::processEvents();
  S.SaveWindow("steps-growth");
  Forward(S, 2);
  S.SaveWindow("steps-growth-reinsert");

  // Pack: deleting 101001 moves 110001 and 120001 back.
  step->setChecked(false);
  Create(S, "11", "0.750", true);
  for (const QString key : {"101001", "110001", "120001"}) {
    Type(S, key);
    Click(add);
  }
  step->setChecked(true);
  Type(S, "101001");
  Click(Find<QPushButton>(S.W, "btnDeleteKey"));
  Forward(S, 1);
  S.SaveWindow("steps-pack");

  // Robin Hood: 110001 (home 5) passes 101001 at its home and takes slot 6
  // from 120001, which sits at its own home.
  step->setChecked(false);
  Find<QCheckBox>(S.W, "chkRobinHood")->setChecked(true);
  Create(S, "11", "0.750", false);
  for (const QString key : {"120001", "101001"}) {
    Type(S, key);
    Click(add);
  }
  step->setChecked(true);
  Type(S, "110001");
  Click(add);
  Forward(S, 2);
  S.SaveWindow("steps-robin-hood-swap");
  step->setChecked(false);
  Find<QCheckBox>(S.W, "chkRobinHood")->setChecked(false);
}

void FillScene(Shot &S) {
  Find<QComboBox>(S.W, "lstPrimaryHashFunction")->setCurrentIndex(12);  // FNV
  Create(S, "1009", "0.950", false);
  auto *load = Find<QComboBox>(S.W, "lstFillLoad");
  load->setCurrentText("0.95");
  Click(Find<QPushButton>(S.W, "btnFillTable"));
  QApplication::processEvents();
  S.SaveWindow("fill-095-linear");

  // 16,801,819 slots to 0.75 on the worker thread, with its progress.
  Create(S, "16801819", "0.800", false);
  load->setCurrentText("0.75");
  QElapsedTimer took;
  took.start();
  Click(Find<QPushButton>(S.W, "btnFillTable"));
  QTest::qWait(1500);
  S.SaveWindow("fill-huge-progress");
  if (!QTest::qWaitFor([&] { return !S.W.Table().FillRunning(); }, 600000))
    throw std::runtime_error("the fill did not end");
  std::fprintf(stderr, "fill of 16801819 slots to 0.75: %lld ms\n",
               static_cast<long long>(took.elapsed()));
  QApplication::processEvents();
  S.SaveWindow("fill-huge");
}

}  // namespace shots
