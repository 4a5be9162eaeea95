// Long seeded runs of random user actions over both pages: typed nonsense in
// every box, clicks in any order, selections, toggles, tests started and
// stopped, files loaded. Whatever the user does, the program reports errors
// in boxes and the page stays consistent with its table; under the sanitizer
// build these runs also catch memory faults.

#include "tests/ui/UiTestSupport.h"

#include "core/OAHashTable.h"
#include "ui/PerformancePage.h"
#include "ui/TablePage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

#include <random>
#include <string>
#include <vector>

namespace {

// Drives one real window through a seeded stream of random actions and, after each one, compares
// what the page shows with the table behind it. RandomAction draws an action from Rng and feeds it
// odd values through TypedText, KeyText and short lists of its own; CheckPage then waits for
// background work and does the comparing. The window and the settings typed into it live on from
// step to step, so an action meets whatever the earlier ones left behind. SetUp has to show the
// window first, because CheckPage demands a current table and the first activation builds it.
class Monkey : public WithFakeDialogs {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    // The text mixes LF and CRLF endings, several words on a line and a word of 40 characters;
    // dups.txt below repeats a line.
    WriteFile("keys.txt", "alpha beta\ngamma\r\ndelta 12345 zz\nx\n" + std::string(40, 'q') + "\n");
    WriteFile("dups.txt", "same\nother\nsame\n");
    W.show();
    QApplication::processEvents();
  }

  // Opened without QIODevice::Text, so the line endings reach the disk exactly as written on every
  // platform. A failed ASSERT leaves only this helper, not SetUp.
  void WriteFile(const char *Name, const std::string &Text) {
    QFile f(Dir.filePath(QLatin1String(Name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Text.data(), static_cast<qint64>(Text.size()));
  }

  // Choices must not be empty: size() - 1 would wrap round to a huge index. The result refers into
  // Choices, so when a temporary vector is passed, use or copy the result within the same
  // statement.
  template <typename T>
  const T &Pick(const std::vector<T> &Choices) {
    return Choices[std::uniform_int_distribution<std::size_t>(0, Choices.size() - 1)(Rng)];
  }
  // Both ends are included and Low must not exceed High, so callers passing count - 1 need a list
  // with at least one item.
  int Between(int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Rng); }

  // One pool serves the size, load factor and growth factor boxes, so whole numbers land where
  // fractions belong and the other way round. 2147483648 is one more than a signed 32-bit integer
  // holds.
  QString TypedText() {
    static const std::vector<QString> texts = {
        "5",      "7",      "12",   "101",  "0",          "-1",   "2",     "3",   "abc", "",
        " 42",    "42 ",    "$FF",  "0x1F", "2147483648", "0.5",  "0.750", "1",   "1.0", "1.5",
        "2.00",   "0",      "-0.5", "nan",  "inf",        "1e-3", "1,5",   "0.1", "1.1", "3.00",
        "101001", "110001", "8",    "16",   "64",         "10",   "1000",  "100"};
    return Pick(texts);
  }
  // The pool is small on purpose of repetition: with 17 keys the same one soon comes up again, so
  // adds meet duplicates and finds and deletes sometimes hit.
  QString KeyText() {
    static const std::vector<QString> keys = {"101001",
                                              "110001",
                                              "102001",
                                              "a",
                                              "f",
                                              "k",
                                              "b",
                                              "",
                                              " ",
                                              "-5",
                                              "$FF",
                                              QString(40, QLatin1Char('z')),
                                              QString(31, QLatin1Char('y')),
                                              QString::fromUtf8("\xc3\xa9t\xc3\xa9"),
                                              "12345678",
                                              "0x10",
                                              "key with blanks"};
    return Pick(keys);
  }

  void RandomAction() {
    // The upper bound must match the last case label. Adding a case or a draw shifts every later
    // action of the same seed.
    switch (Between(0, 24)) {
      case 0:
        Ui.lstInitialTableSize->setEditText(TypedText());
        break;
      case 1:
        Ui.lstMaxLoadFactor->setEditText(TypedText());
        break;
      case 2:
        Ui.lstGrowthFactor->setEditText(TypedText());
        break;
      case 3:
        Ui.lstPrimaryHashFunction->setCurrentIndex(
            Between(0, Ui.lstPrimaryHashFunction->count() - 1));
        break;
      case 4:
        Ui.lstSecondaryHashFunction->setCurrentIndex(
            Between(0, Ui.lstSecondaryHashFunction->count() - 1));
        break;
      case 5:
        (Between(0, 1) ? Ui.radMark : Ui.radPack)->setChecked(true);
        break;
      case 6:
        Ui.btnCreateHashTable->click();
        break;
      case 7:
        Ui.btnClearTable->click();
        break;
      case 8:
        Ui.edtAddDeleteKey->setText(KeyText());
        break;
      case 9:
        Ui.btnAddKey->click();
        break;
      case 10:
        // click() does nothing on a disabled button, so this step is idle while the page has
        // deletion switched off, as it does for double hashing under "Pack".
        Ui.btnDeleteKey->click();
        break;
      case 11:
        Ui.btnFindKey->click();
        break;
      case 12: {  // a few palette keys, then "Add keys"
        Ui.lstKeys->clearSelection();
        const int n = Between(0, 4);
        // A row may be drawn twice, so n is the most that gets selected, and n = 0 presses the
        // button with nothing selected. The count test keeps Between from getting the range 0 to
        // -1.
        for (int i = 0; i < n && Ui.lstKeys->count() > 0; ++i) {
          const int row = Between(0, Ui.lstKeys->count() - 1);
          Ui.lstKeys->item(row)->setSelected(true);
          // NoUpdate moves the current row without touching the selection built up so far.
          Ui.lstKeys->setCurrentRow(row, QItemSelectionModel::NoUpdate);
        }
        Ui.btnAddSelectedKeys->click();
        break;
      }
      case 13: {  // a few listing lines, then "Delete entries" or the Delete key
        Ui.lstHashTable->ClearSelection();
        const int count = Ui.lstHashTable->LineCount();
        for (int i = 0; i < 3 && count > 0; ++i) Ui.lstHashTable->SelectLine(Between(0, count - 1));
        // The key handler is called directly, so the listing needs no keyboard focus for it.
        if (Between(0, 1))
          Ui.btnDeleteSelectedEntries->click();
        else
          W.Table().lstHashTableKeyUp(Qt::Key_Delete);
        break;
      }
      case 14:
        Ui.chkOwnerDraw->toggle();
        break;
      case 15:
        Ui.chkUseSequentialKeys->toggle();
        break;
      case 16:
        Ui.spnDisplayColumns->setValue(Between(0, 10));
        break;
      case 17:
        Ui.spnFontSize->setValue(Between(2, 48));
        break;
      case 18:
        Ui.chkHighlightKey->toggle();
        break;
      case 19: {  // a speed run with typed settings
        Ui.lstKeyLength->setEditText(
            Pick(std::vector<QString>{"8", "64", "1", "0", "-3", "abc", "256"}));
        Ui.lstIterations->setEditText(Pick(std::vector<QString>{"0", "-5", "10", "1000", "x"}));
        if (Between(0, 1))
          Ui.btnSelectAll->click();
        else
          Ui.btnClearAll->click();
        Ui.btnStartPerformanceTest->click();
        break;
      }
      case 20: {  // load a file, one that does not exist, or cancel
        // Set before the click, which asks for the file. Dir.path() is a directory, a name that
        // exists but cannot be read as a file.
        Fake.FileAnswer =
            Pick(std::vector<QString>{Dir.filePath("keys.txt"), Dir.filePath("dups.txt"),
                                      Dir.filePath("missing.txt"), Dir.path(), QString()});
        Ui.btnLoadFile->click();
        break;
      }
      case 21: {  // a distribution run with typed settings, maybe dumped
        Ui.lstMaxKeys->setEditText(Pick(std::vector<QString>{"100", "3", "0", "-1", "x", "2"}));
        Ui.lstPerfMaxLoadFactor->setEditText(
            Pick(std::vector<QString>{"0.500", "0.9", "1.5", "0", "x", "0.01"}));
        Ui.lstPerfSecondaryHashFunction->setCurrentIndex(
            Between(0, Ui.lstPerfSecondaryHashFunction->count() - 1));
        Ui.chkDumpTable->setChecked(Between(0, 1) == 1);
        Ui.chkShowDistributions->setChecked(Between(0, 1) == 1);
        Ui.chkIncludePercentages->setChecked(Between(0, 1) == 1);
        Ui.chkShowProbeNumber->setChecked(Between(0, 1) == 1);
        // Each function is ticked with a chance of one in four: of 13 about three, and now and
        // then none at all.
        for (int i = 0; i < Ui.lstPerfHashFunctions->count(); ++i)
          Ui.lstPerfHashFunctions->item(i)->setCheckState(Between(0, 3) == 0 ? Qt::Checked
                                                                             : Qt::Unchecked);
        Ui.btnStartDistributionTest->click();
        break;
      }
      case 22:
        Ui.btnClearResults->click();
        break;
      case 23:
        W.Table().lstHashTableClick();
        break;
      case 24:
        W.Table().lstKeysDblClick();
        break;
    }
    QApplication::processEvents();
  }

  // What a user reads off the page must match the table it shows.
  void CheckPage() {
    // Tests and loads run on a thread of their own; the page is checked once
    // the one started by the action has ended and handed its results over.
    WaitUntilIdle(W);
    // Fetched afresh on each call and only after the wait, since an action may have replaced the
    // table.
    const PageTable *table = W.Table().Page.CurrentTable.get();
    ASSERT_NE(table, nullptr) << "there is always a current table after start-up";
    const OAHTCounters stats = table->GetStats();
    EXPECT_EQ(Ui.lstHashTable->LineCount(), static_cast<int>(stats.TableSize));
    EXPECT_EQ(Ui.lblItemCount->text(), QString::number(stats.Count));
    EXPECT_EQ(Ui.lblTableSize->text(), QString::number(stats.TableSize));
    // Counted from the slots themselves, so the table's own counter is checked too; slots marked
    // deleted do not count.
    std::uint32_t occupied = 0;
    for (std::uint32_t i = 0; i < stats.TableSize; ++i)
      occupied += table->GetTable()[i].State == OAHTSlotState::Occupied ? 1u : 0u;
    EXPECT_EQ(occupied, stats.Count);
    EXPECT_FALSE(W.Performance().WorkRunning());
    EXPECT_FALSE(W.Performance().PerformanceTestRunning);
    EXPECT_FALSE(W.Performance().DistributionTestRunning);
    EXPECT_FALSE(W.Table().Page.AddingKeys);
  }

  // Declared before Ui, which is initialised from it.
  TOAHashMain W;
  WindowControls Ui{W};
  QTemporaryDir Dir;
  std::mt19937 Rng;
};

// The four seeds share one window, 1000 actions in all: seed 3 starts from what seeds 1 and 2
// left, so running it alone may not reproduce its failure.
TEST_F(Monkey, RandomActionsKeepThePageConsistentWithItsTable) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    Rng.seed(seed);
    for (int step = 0; step < 250; ++step) {
      RandomAction();
      if (HasFatalFailure()) return;
      CheckPage();
      // HasFailure also sees EXPECT failures, and an ASSERT in CheckPage ends only that method.
      // Stopping here reports the first bad step, with its seed from the trace.
      if (HasFailure()) {
        ADD_FAILURE() << "after step " << step;
        return;
      }
    }
  }
}

}  // namespace
