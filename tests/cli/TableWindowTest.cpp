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

class TableAgainstWindow : public WithFakeDialogs {
 protected:
  void SetUp() override {
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    QApplication::processEvents();
  }

  void ChooseFormula(QComboBox *Box, const QString &Text) {
    const int last = Box->count() - 1;
    Box->setCurrentIndex(last);
    emit Box->activated(last);
    auto *editor = W.findChild<QDialog *>("dlgFormula");
    ASSERT_NE(editor, nullptr);
    Find<QLineEdit>(*editor, "edtFormula")->setText(Text);
    editor->accept();
    QApplication::processEvents();
  }

  std::vector<std::string> WindowLines() {
    std::vector<std::string> lines;
    const PageState &page = W.Table().Page;
    for (std::size_t i = 0; i < page::ListingLineCount(page); ++i)
      lines.push_back(page::ListingLine(page, i));
    for (const char *name : {"lblProbes", "lblAveProbes", "lblExpansions", "lblTableSize",
                             "lblItemCount", "lblLoadFactor", "lblSearchCost", "lblExpectedHit",
                             "lblExpectedMiss"}) {
      const std::string label = Find<QLabel>(W, (std::string(name) + "_").c_str())->text().toStdString();
      lines.push_back(label + " " + Find<QLabel>(W, name)->text().toStdString());
    }
    return lines;
  }

  TOAHashMain W;
  WindowControls Ui{W};
};

TEST_F(TableAgainstWindow, TheHomeworkListsAlike) {
  Ui.lstInitialTableSize->setCurrentText("11");
  Ui.lstMaxLoadFactor->setCurrentText("1.0");
  Ui.lstPrimaryHashFunction->setCurrentText("Reflexive");
  Ui.radMark->setChecked(true);  // deletion under double hashing
  QTest::mouseClick(Find<QCheckBox>(W, "chkFormulaFunctions"), Qt::LeftButton);
  ChooseFormula(Ui.lstSecondaryHashFunction, "7 - (k mod 7)");
  QTest::mouseClick(Ui.btnCreateHashTable, Qt::LeftButton);
  const std::vector<std::pair<QPushButton *, std::vector<std::string>>> steps = {
      {Ui.btnAddKey, {"10", "22", "31", "4", "15", "28", "17", "88", "59"}},
      {Ui.btnDeleteKey, {"4"}},
      {Ui.btnFindKey, {"15"}}};
  for (const auto &[button, keys] : steps)
    for (const std::string &key : keys) {
      Ui.edtAddDeleteKey->setText(QString::fromStdString(key));
      QTest::mouseClick(button, Qt::LeftButton);
    }
  ASSERT_TRUE(Fake.Errors.empty());

  CliRig rig;
  const CliOutcome o = rig.Run({"table", "--size", "11", "--max-load", "1.0", "--primary",
                                "Reflexive", "--secondary-formula", "7 - (k mod 7)", "add", "10",
                                "22", "31", "4", "15", "28", "17", "88", "59", "delete", "4",
                                "find", "15"});
  ASSERT_EQ(o.Status, 0) << o.Err;
  EXPECT_EQ(o.Lines(), WindowLines());
}

}  // namespace
