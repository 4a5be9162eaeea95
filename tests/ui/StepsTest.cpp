// "Fill" and "Step through" on the real window, offscreen: a fill played key
// by key, one on the worker thread, a bad typed load, and an insert stepped
// through with its pseudocode.

#include "tests/ui/UiTestSupport.h"
#include "tests/ui/TablePageTestAccess.h"

#include "core/OAHashTable.h"
#include "ui/SlotListView.h"
#include "ui/TablePage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QPushButton>
#include <QTest>

#include <string>

namespace {

// Works the fill and step-through controls of the real main window by clicks and typed keys, then
// reads the outcome from the table's statistics, the labels and the recorded error boxes. A test
// first creates a table of known size, so that expected counts and slots can be worked out by
// hand. Played steps and worker-thread fills go on after the click that starts them, so the tests
// wait on a condition while the event loop runs. The table itself may be read only while the page
// holds it.
class StepsWindow : public WithFakeDialogs {
 protected:
  void SetUp() override {
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    QApplication::processEvents();
    ASSERT_TRUE(W.Table().Page.CurrentTable);
  }
  void Click(QAbstractButton *Button) { QTest::mouseClick(Button, Qt::LeftButton); }
  void Create(const char *Size, const char *MaxLoad = "0.950") {
    Ui.lstInitialTableSize->setCurrentText(Size);
    Ui.lstMaxLoadFactor->setCurrentText(MaxLoad);
    Click(Ui.btnCreateHashTable);
  }
  // Returns once the click is handled, when a played or worker-thread fill can still be under way.
  void Fill(const char *Load) {
    FillLoad->setCurrentText(Load);
    Click(FillButton);
  }
  // Dereferences the page's table, so it must not be called while a worker-thread fill has the
  // table.
  [[nodiscard]] std::uint32_t Count() const {
    return W.Table().Page.CurrentTable->GetStats().Count;
  }
  [[nodiscard]] QString Operation() const { return Find<QLabel>(W, "lblOperation")->text(); }

  // Members are initialised in this order: the window first, then the controls, whose constructor
  // builds all pages, so that the two lookups after them find theirs. The fake dialogs belong to
  // the base class and are in place before the window exists.
  TOAHashMain W;
  WindowControls Ui{W};
  QComboBox *FillLoad = Find<QComboBox>(W, "lstFillLoad");
  QPushButton *FillButton = Find<QPushButton>(W, "btnFillTable");
};

TEST_F(StepsWindow, FillControlsStartAsGiven) {
  EXPECT_EQ(Find<QLabel>(W, "lblFillLoad")->text(), "Fill to load:");
  EXPECT_TRUE(FillLoad->isEditable());
  QStringList items;
  for (int i = 0; i < FillLoad->count(); ++i) items << FillLoad->itemText(i);
  EXPECT_EQ(items, (QStringList{"0.25", "0.50", "0.75", "0.90", "0.95"}));
  EXPECT_EQ(FillLoad->currentText(), "0.50");
  EXPECT_EQ(FillButton->text(), "Fill");
}

TEST_F(StepsWindow, ABadLoadIsReportedAndAddsNothing) {
  Create("101");
  Fill("half");
  // Stops the test here if no box was recorded, as the next check indexes the first one.
  ASSERT_EQ(Fake.Errors.size(), 1u);
  EXPECT_TRUE(Fake.Errors[0].Text.contains(
      "Invalid fill load 'half': it must be a number above 0 and at most 1."));
  EXPECT_EQ(Count(), 0u);
}

// The play ends at a click, and the keys it has added stay.
TEST_F(StepsWindow, AClickEndsAPlayedFillAndItsKeysStay) {
  Create("2027");
  Find<QCheckBox>(W, "chkAnimateProbes")->setChecked(true);
  Fill("0.50");
  EXPECT_EQ(FillButton->text(), "Stop");
  // Waits for the first key, so that the stop falls inside the fill and the kept count can't be
  // zero.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Count() > 0; }, 30000));
  Click(FillButton);
  const std::uint32_t kept = Count();
  EXPECT_FALSE(W.Table().FillRunning());
  EXPECT_EQ(FillButton->text(), "Fill");
  EXPECT_GT(kept, 0u);
  // Half of 2027 is 1013.5, so a finished fill would hold 1014 keys; fewer shows that the click
  // cut it short.
  EXPECT_LT(kept, 1014u);
  EXPECT_TRUE(Operation().startsWith("Fill stopped: added " + QString::number(kept)));
  // Keeps the event loop running for a while, so that a step still pending after the stop would
  // get its chance to add a key.
  QTest::qWait(200);
  EXPECT_EQ(Count(), kept);  // nothing more comes
  EXPECT_TRUE(Fake.Errors.empty());
}

// On the worker thread the page holds no table until the fill hands it back.
TEST_F(StepsWindow, ALargeFillRunsOnTheWorkerThreadAndHandsTheTableBack) {
  Create("10007", "0.800");
  // Lowers the size from which fills go to the worker thread, so that this one of 7506 keys does.
  W.Table().Page.FillInBackgroundFrom = 100;
  Fill("0.75");
  EXPECT_TRUE(W.Table().FillRunning());
  EXPECT_EQ(FillButton->text(), "Stop");
  // No key can be added while the fill has the table.
  EXPECT_FALSE(Ui.btnAddKey->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !W.Table().FillRunning(); }, 20000));
  ASSERT_TRUE(W.Table().Page.CurrentTable);
  // 0.75 * 10007 is 7505.25, rounded up to 7506. The maximum load of 0.800 lies above that, so the
  // table keeps its 10007 slots.
  EXPECT_EQ(Count(), 7506u);
  EXPECT_TRUE(Ui.btnAddKey->isEnabled());
  EXPECT_EQ(FillButton->text(), "Fill");
  EXPECT_EQ(Operation(),
            "Filled to load 0.75: added 7506 random keys; 7506 of 10007 slots in use, load 0.750.");
  EXPECT_TRUE(Fake.Errors.empty());
}

TEST_F(StepsWindow, StopEndsAFillOnTheWorkerThreadWithItsKeys) {
  Create("1000003", "0.950");
  W.Table().Page.FillInBackgroundFrom = 100;
  Fill("0.95");
  // The button serves both to start and to stop, so a fill that had already ended would make the
  // next click start another.
  ASSERT_TRUE(W.Table().FillRunning());
  Click(FillButton);
  // Unlike a played fill, which is over as soon as the click returns, this one ends when the
  // worker hands the table back.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !W.Table().FillRunning(); }, 20000));
  ASSERT_TRUE(W.Table().Page.CurrentTable);
  const std::uint32_t count = Count();
  // A full run would reach 0.95 * 1000003 = 950002.85, rounded up to 950003. There is no lower
  // bound, as the stop may come before the first key.
  EXPECT_LT(count, 950003u);
  EXPECT_TRUE(Operation().startsWith("Fill stopped: added " + QString::number(count)));
  EXPECT_TRUE(Fake.Errors.empty());
}

}  // namespace

namespace {

// 101001 and 110001 share home slot 5 of the table of 11 slots under Simple.
TEST_F(StepsWindow, StepThroughShowsEachStepWithItsPseudocodeLine) {
  auto *step = Find<QCheckBox>(W, "chkStepThrough");
  auto *back = Find<QPushButton>(W, "btnStepBack");
  auto *forward = Find<QPushButton>(W, "btnStepForward");
  auto *end = Find<QPushButton>(W, "btnStepEnd");
  auto *sentence = Find<QLabel>(W, "lblStep");
  auto *code = Find<QPlainTextEdit>(W, "txtPseudocode");
  EXPECT_EQ(step->text(), "Step through");
  EXPECT_FALSE(step->isChecked());
  EXPECT_FALSE(code->isVisible());
  EXPECT_TRUE(code->isReadOnly());
  EXPECT_EQ(back->text(), "Back");
  EXPECT_EQ(forward->text(), "Forward");
  EXPECT_EQ(end->text(), "End");

  Create("11", "0.750");
  // Selecting the old text first makes the typed key replace it instead of being appended.
  auto add = [&](const char *Key) {
    Ui.edtAddDeleteKey->selectAll();
    QTest::keyClicks(Ui.edtAddDeleteKey, Key);
    Click(Ui.btnAddKey);
  };
  // Added before stepping is switched on, so the steps shown below belong to the second key alone,
  // which meets this one in slot 5.
  add("101001");
  step->setChecked(true);
  EXPECT_TRUE(code->isVisible());
  add("110001");
  auto *listing = Find<SlotListView>(W, "lstHashTable");
  EXPECT_EQ(sentence->text(),
            "Step 1 of 2: Probe 1: slot 5 holds '101001', not '110001'; next slot 5 + 1 = 6.");
  EXPECT_EQ(code->property("currentLine").toInt(), 10);
  EXPECT_EQ(code->document()->findBlockByNumber(9).text(), "    else if slot holds key:");
  EXPECT_TRUE(listing->IsFramed(5));
  // Slot 6 is not probed until step 2, so it must not be framed ahead of time.
  EXPECT_FALSE(listing->IsFramed(6));
  EXPECT_FALSE(back->isEnabled());
  EXPECT_TRUE(forward->isEnabled());
  EXPECT_TRUE(end->isEnabled());

  // Right and Left step, as the buttons do (which show the press first).
  QTest::keyClick(&W, Qt::Key_Right);
  EXPECT_TRUE(QTest::qWaitFor([&] { return sentence->text().startsWith("Step 2"); }, 30000));
  EXPECT_TRUE(sentence->text().startsWith("Step 2 of 2: Probe 2: slot 6 is empty"));
  EXPECT_EQ(code->property("currentLine").toInt(), 13);
  // Frames build up along the path: slot 5 from the first probe stays framed beside slot 6.
  EXPECT_TRUE(listing->IsFramed(5));
  EXPECT_TRUE(listing->IsFramed(6));
  EXPECT_TRUE(back->isEnabled());
  EXPECT_FALSE(forward->isEnabled());
  EXPECT_FALSE(end->isEnabled());
  QTest::keyClick(&W, Qt::Key_Left);
  EXPECT_TRUE(QTest::qWaitFor([&] { return sentence->text().startsWith("Step 1 of 2"); }, 30000));

  // Stepping is left on step 1, where slot 6 has no frame, so the frame expected there below can
  // come only from switching back to the whole path.
  step->setChecked(false);
  EXPECT_FALSE(code->isVisible());
  EXPECT_TRUE(listing->IsFramed(6));  // the operation's whole path again
  EXPECT_TRUE(Fake.Errors.empty());
}

// Animate probes plays the same recording: the play ends on the last step.
TEST_F(StepsWindow, AnimateProbesPlaysTheRecordedSteps) {
  Create("11", "0.750");
  Find<QCheckBox>(W, "chkStepThrough")->setChecked(true);
  Find<QCheckBox>(W, "chkAnimateProbes")->setChecked(true);
  // The second key collides with the first, which gives its insert two steps to play.
  for (const char *key : {"101001", "110001"}) {
    Ui.edtAddDeleteKey->selectAll();
    QTest::keyClicks(Ui.edtAddDeleteKey, key);
    Click(Ui.btnAddKey);
  }
  auto *sentence = Find<QLabel>(W, "lblStep");
  EXPECT_TRUE(sentence->text().startsWith("Step 1 of 2"));
  // Makes sure the play has begun; otherwise the last wait, for it to be over, would succeed
  // without anything having been played.
  ASSERT_TRUE(TablePageTestAccess::Animating(W.Table()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return sentence->text().startsWith("Step 2 of 2"); }, 30000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !TablePageTestAccess::Animating(W.Table()); }, 30000));
  EXPECT_TRUE(Fake.Errors.empty());
}

}  // namespace
