// slotwise-cli table against the interactive page: the homework typed into
// the window and given on the command line lists the same lines and the same
// statistics.

#include "tests/ui/UiTestSupport.h"

#include "tests/cli/CliSupport.h"

#include "page/PageText.h"
#include "ui/TablePage.h"

#include <QApplication>
#include <QDialog>

namespace {

// Holds the real window and drives it through its controls. The test sets the options, presses the
// buttons and then compares WindowLines with the output of the command.
class TableAgainstWindow : public WithFakeDialogs {
 protected:
  void SetUp() override {
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    QApplication::processEvents();
  }

  // Picks the last entry of Box, which must be the one that opens the formula editor, and types
  // Text there. An ASSERT in here leaves only this helper, not the test that calls it.
  void ChooseFormula(QComboBox *Box, const QString &Text) {
    const int last = Box->count() - 1;
    Box->setCurrentIndex(last);
    // Qt emits activated only for a choice made by the user, so setting the index is not enough to
    // open the editor.
    emit Box->activated(last);
    auto *editor = W.findChild<QDialog *>("dlgFormula");
    ASSERT_NE(editor, nullptr);
    Find<QLineEdit>(*editor, "edtFormula")->setText(Text);
    editor->accept();
    QApplication::processEvents();
  }

  // Builds the window's lines in the order the command prints them: first the listing, then the
  // nine statistics. The list of names must keep that order, as the result is compared element by
  // element.
  std::vector<std::string> WindowLines() {
    std::vector<std::string> lines;
    const PageState &page = W.Table().Page;
    for (std::size_t i = 0; i < page::ListingLineCount(page); ++i)
      lines.push_back(page::ListingLine(page, i));
    for (const char *name : {"lblProbes", "lblAveProbes", "lblExpansions", "lblTableSize",
                             "lblItemCount", "lblLoadFactor", "lblSearchCost", "lblExpectedHit",
                             "lblExpectedMiss"}) {
      // A caption's object name is its value's name with an underscore added: lblProbes_ beside
      // lblProbes.
      const std::string label = Find<QLabel>(W, (std::string(name) + "_").c_str())->text().toStdString();
      lines.push_back(label + " " + Find<QLabel>(W, name)->text().toStdString());
    }
    return lines;
  }

  // Declared before Ui, which is constructed from it.
  TOAHashMain W;
  WindowControls Ui{W};
};

// Each case through both: the window's controls, then the same settings and
// keys on the command line.
TEST_F(TableAgainstWindow, TheSameOperationsListAlike) {
  // The keys are chosen to collide. In the second case 3, 14, 25, 36 and 47 all have the home slot
  // 3 in a table of 11, so Robin Hood has keys to compare.
  const struct {
    const char *Name;
    const char *Primary;
    const char *SecondaryFormula;  // null: none
    bool Quadratic, RobinHood;
    std::vector<std::string> Adds;
  } cases[] = {
      {"the homework", "Reflexive", "7 - (k mod 7)", false, false,
       {"10", "22", "31", "4", "15", "28", "17", "88", "59"}},
      {"quadratic, Robin Hood", "Reflexive", nullptr, true, true,
       {"3", "14", "25", "4", "36", "15", "5", "47"}},
      {"linear, Robin Hood", "Simple", nullptr, false, true,
       {"ab", "ba", "c", "abc", "cab", "d", "bd"}},
  };
  // Done once, ahead of the loop, because ChooseFormula relies on the formula entry being last in
  // the list.
  QTest::mouseClick(Find<QCheckBox>(W, "chkFormulaFunctions"), Qt::LeftButton);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Ui.lstInitialTableSize->setCurrentText("11");
    Ui.lstMaxLoadFactor->setCurrentText("1.0");
    Ui.lstPrimaryHashFunction->setCurrentText(c.Primary);
    Ui.radMark->setChecked(true);  // deletion under double hashing
    Find<QCheckBox>(W, "chkQuadraticProbing")->setChecked(c.Quadratic);
    Find<QCheckBox>(W, "chkRobinHood")->setChecked(c.RobinHood);
    // The window keeps its settings from one case to the next, so the linear case has to go back
    // to the first entry.
    if (c.SecondaryFormula != nullptr)
      ChooseFormula(Ui.lstSecondaryHashFunction, c.SecondaryFormula);
    else if (!c.Quadratic)
      Ui.lstSecondaryHashFunction->setCurrentIndex(0);
    QTest::mouseClick(Ui.btnCreateHashTable, Qt::LeftButton);
    // Deletes the fourth key and looks for the fifth. In the homework these are 4 and 15, and the
    // search for 15 starts at the slot 4 has just left.
    const std::vector<std::pair<QPushButton *, std::vector<std::string>>> steps = {
        {Ui.btnAddKey, c.Adds}, {Ui.btnDeleteKey, {c.Adds[3]}}, {Ui.btnFindKey, {c.Adds[4]}}};
    for (const auto &[button, keys] : steps)
      for (const std::string &key : keys) {
        Ui.edtAddDeleteKey->setText(QString::fromStdString(key));
        QTest::mouseClick(button, Qt::LeftButton);
      }
    // A refused key would show up here as an error box, and the comparison below would then mean
    // little.
    ASSERT_TRUE(Fake.Errors.empty());

    std::vector<std::string> args = {"table", "--size", "11", "--max-load", "1.0", "--primary",
                                     c.Primary, "--mark"};
    if (c.SecondaryFormula != nullptr) args.insert(args.end(), {"--secondary-formula", c.SecondaryFormula});
    if (c.Quadratic) args.emplace_back("--quadratic");
    if (c.RobinHood) args.emplace_back("--robin-hood");
    args.emplace_back("add");
    args.insert(args.end(), c.Adds.begin(), c.Adds.end());
    args.insert(args.end(), {"delete", c.Adds[3], "find", c.Adds[4]});
    CliRig rig;
    const CliOutcome o = rig.Run(args);
    ASSERT_EQ(o.Status, 0) << o.Err;
    // Without --paths a successful run prints just the listing and the statistics, so the two can
    // be compared whole.
    EXPECT_EQ(o.Lines(), WindowLines());
  }
}

}  // namespace
