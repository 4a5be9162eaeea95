// "Modern hash functions" on the tool bar: the six modern functions at the end
// of every function list of the window while it is ticked, the lists exactly
// as before while it is not.

#include "tests/ui/UiTestSupport.h"

#include "core/HashFunctions.h"
#include "core/OAHashTable.h"
#include "ui/TablePage.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>

#include <string>

namespace {

QStringList ItemsOf(const QComboBox *Box) {
  QStringList items;
  for (int i = 0; i < Box->count(); ++i) items << Box->itemText(i);
  return items;
}

QStringList ItemsOf(const QListWidget *List) {
  QStringList items;
  for (int i = 0; i < List->count(); ++i) items << List->item(i)->text();
  return items;
}

class ModernLists : public WithFakeDialogs {
 protected:
  void SetUp() override {
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    QApplication::processEvents();  // the first activation's table
  }
  void SetModern(bool On) {
    if (Ui.chkModernHashFunctions->isChecked() != On)
      QTest::mouseClick(Ui.chkModernHashFunctions, Qt::LeftButton);
    ASSERT_EQ(Ui.chkModernHashFunctions->isChecked(), On);
  }
  QStringList Output() const {
    const QString text = Ui.mmoResults->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  }

  TOAHashMain W;
  WindowControls Ui{W};
};

const QStringList Modern = {"FNV-1a", "Murmur3", "xxHash32", "XXH3", "CRC32C", "SipHash-2-4"};

// Ticking appends the six after the last classic item of every list, in
// catalogue order (so item i still stands for the same entry); unticking gives
// back exactly the lists of the start, however often it is done. The source
// code page does not follow.
TEST_F(ModernLists, TickingAppendsTheSixToEveryListAndUntickingRestoresThem) {
  const QStringList primary = ItemsOf(Ui.lstPrimaryHashFunction);
  const QStringList secondary = ItemsOf(Ui.lstSecondaryHashFunction);
  const QStringList checks = ItemsOf(Ui.lstPerfHashFunctions);
  const QStringList perfSecondary = ItemsOf(Ui.lstPerfSecondaryHashFunction);
  const QString sources = Ui.mmoHashFunctions->toPlainText();
  ASSERT_EQ(checks.size(), 13);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    SetModern(true);
    EXPECT_EQ(ItemsOf(Ui.lstPrimaryHashFunction), primary + Modern);
    EXPECT_EQ(ItemsOf(Ui.lstSecondaryHashFunction), secondary + Modern);
    EXPECT_EQ(ItemsOf(Ui.lstPerfHashFunctions), checks + Modern);
    EXPECT_EQ(ItemsOf(Ui.lstPerfSecondaryHashFunction), perfSecondary + Modern);
    for (int i = 13; i < Ui.lstPerfHashFunctions->count(); ++i) {
      const QListWidgetItem *item = Ui.lstPerfHashFunctions->item(i);
      EXPECT_TRUE(item->flags() & Qt::ItemIsUserCheckable);
      EXPECT_EQ(item->checkState(), Qt::Unchecked);
    }
    EXPECT_EQ(Ui.lstPrimaryHashFunction->currentText(), "Simple");
    EXPECT_EQ(Ui.mmoHashFunctions->toPlainText(), sources);

    SetModern(false);
    EXPECT_EQ(ItemsOf(Ui.lstPrimaryHashFunction), primary);
    EXPECT_EQ(ItemsOf(Ui.lstSecondaryHashFunction), secondary);
    EXPECT_EQ(ItemsOf(Ui.lstPerfHashFunctions), checks);
    EXPECT_EQ(ItemsOf(Ui.lstPerfSecondaryHashFunction), perfSecondary);
  }
}

// A modern function selected when the box is unticked gives way to the list's
// start value; a classic one chosen by the user stays.
TEST_F(ModernLists, UntickingWhileOneOfTheSixIsSelectedSelectsTheStartValue) {
  SetModern(true);
  Ui.lstPrimaryHashFunction->setCurrentText("SipHash-2-4");
  Ui.lstSecondaryHashFunction->setCurrentText("FNV-1a");
  Ui.lstPerfSecondaryHashFunction->setCurrentText("CRC32C");
  SetModern(false);
  EXPECT_EQ(Ui.lstPrimaryHashFunction->currentText(), "Simple");
  EXPECT_EQ(Ui.lstSecondaryHashFunction->currentText(), "None (Linear probing)");
  EXPECT_EQ(Ui.lstPerfSecondaryHashFunction->currentText(), "None (Linear probing)");

  SetModern(true);
  Ui.lstPrimaryHashFunction->setCurrentText("DJB2");
  Ui.lstSecondaryHashFunction->setCurrentText("K&R");
  Ui.lstPerfSecondaryHashFunction->setCurrentText("PJW");
  SetModern(false);
  EXPECT_EQ(Ui.lstPrimaryHashFunction->currentText(), "DJB2");
  EXPECT_EQ(Ui.lstSecondaryHashFunction->currentText(), "K&R");
  EXPECT_EQ(Ui.lstPerfSecondaryHashFunction->currentText(), "PJW");
}

// The table made with a modern function keeps hashing with it after the box is
// unticked: a list's display setting must not reach a table that exists.
TEST_F(ModernLists, ATableMadeWithModernFunctionsKeepsThem) {
  SetModern(true);
  Ui.lstPrimaryHashFunction->setCurrentText("CRC32C");
  Ui.lstSecondaryHashFunction->setCurrentText("Murmur3");
  QTest::mouseClick(Ui.btnCreateHashTable, Qt::LeftButton);
  ASSERT_EQ(W.Table().Page.CurrentPrimary, CRC32CHash);

  SetModern(false);
  EXPECT_EQ(W.Table().Page.CurrentPrimary, CRC32CHash);
  EXPECT_EQ(W.Table().Page.CurrentSecondary, Murmur3Hash);
  const PageTable &table = *W.Table().Page.CurrentTable;
  const std::uint32_t tableSize = table.GetStats().TableSize;
  // A key added now goes to the slot CRC-32C gives it.
  Ui.edtAddDeleteKey->setText("abc");
  QTest::mouseClick(Ui.btnAddKey, Qt::LeftButton);
  const std::uint32_t home = CRC32CHash("abc", tableSize);
  EXPECT_STREQ(table.GetTable()[home].Key, "abc");
}

// Ticks of modern functions reach the run while they are shown and are gone
// with them: a run after unticking the box must not time a function the
// list no longer shows.
TEST_F(ModernLists, SpeedRunTimesTheTickedModernFunctionsWhileTheyAreShown) {
  Ui.pgeMain->setCurrentWidget(Ui.shtPerformance);
  Ui.lstIterations->setCurrentText("1000");
  SetModern(true);
  Ui.lstPerfHashFunctions->findItems("XXH3", Qt::MatchExactly).at(0)->setCheckState(Qt::Checked);
  QTest::mouseClick(Ui.btnStartPerformanceTest, Qt::LeftButton);
  WaitUntilIdle(W);
  const QStringList lines = Output();
  ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
  EXPECT_TRUE(QRegularExpression(R"(^ {14}XXH3\.\.\. \d+\.\d{3} s$)").match(lines[2]).hasMatch())
      << lines[2].toStdString();

  SetModern(false);
  SetModern(true);  // back, unticked
  QTest::mouseClick(Ui.btnClearResults, Qt::LeftButton);
  QTest::mouseClick(Ui.btnStartPerformanceTest, Qt::LeftButton);
  WaitUntilIdle(W);
  EXPECT_EQ(Output(), QStringList({"No hash functions selected."}));
}

}  // namespace
