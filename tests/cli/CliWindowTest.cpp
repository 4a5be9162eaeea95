// slotwise-cli against the window itself: the same settings, typed in the
// performance page or given on the command line, give the same lines. The
// command line's defaults are the page's start values.

#include "tests/ui/UiTestSupport.h"

#include "tests/cli/CliSupport.h"

#include <QRegularExpression>

namespace {

// Each test sets up the window, runs it by mouse click, then gives RunCli the matching arguments
// in the same process and compares its lines with the whole results pane. Settings stay in the
// window between the runs of one test, while each command line starts afresh, so options still set
// in the window must be passed again.
class CliAgainstWindow : public WithFakeDialogs {
 protected:
  void SetUp() override {
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    Ui.pgeMain->setCurrentWidget(Ui.shtPerformance);
  }

  void ClickAndWait(QAbstractButton *Button) {
    QTest::mouseClick(Button, Qt::LeftButton);
    WaitUntilIdle(W);
  }

  // The fake dialog's answer has to be in place before the click that asks for it. A failed
  // assertion here returns from Load, not from the calling test.
  void Load(const std::string &Path) {
    Fake.FileAnswer = QString::fromStdString(Path);
    ClickAndWait(Ui.btnLoadFile);
    ASSERT_TRUE(Fake.Errors.empty());
  }

  // Adds one check mark and leaves the others as they are. Name has to be an item's exact text,
  // and the count check keeps items[0] from being read on an empty result.
  void Tick(const char *Name) {
    const auto items = Ui.lstPerfHashFunctions->findItems(QLatin1String(Name), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << Name;
    items[0]->setCheckState(Qt::Checked);
  }

  // The pane's lines, and the program's, with the measured times masked.
  std::vector<std::string> Pane(bool MaskTimes = false) const {
    std::vector<std::string> lines;
    // The split keeps empty parts, so an empty pane yields one empty line, whereas
    // CliOutcome::Lines yields none for empty output.
    for (const QString &line : Ui.mmoResults->toPlainText().split(QLatin1Char('\n')))
      lines.push_back(line.toStdString());
    return MaskTimes ? Masked(lines) : lines;
  }
  static std::vector<std::string> Masked(std::vector<std::string> Lines) {
    // Matches a time at the end of a line, so "...   0.123 s" becomes "... T s". The padding goes
    // too, as its width can vary with the digits; other text is still compared exactly.
    static const QRegularExpression time(QStringLiteral(R"(\.\.\. +\d+\.\d{3} s$)"));
    for (std::string &line : Lines)
      line = QString::fromStdString(line).replace(time, QStringLiteral("... T s")).toStdString();
    return Lines;
  }

  // W comes before Ui because Ui is built from it, and members are initialised in the order of
  // declaration.
  TOAHashMain W;
  WindowControls Ui{W};
  TempFolder Dir;
  CliRig Cli;
};

TEST_F(CliAgainstWindow, SpeedAtTheStartValues) {
  ClickAndWait(Ui.btnSelectAll);
  ClickAndWait(Ui.btnStartPerformanceTest);
  const CliOutcome o = Cli.Run({"speed"});
  ASSERT_EQ(o.Status, ExitSuccess) << o.Err;
  // Two runs never share their timings, so both sides are masked.
  EXPECT_EQ(Masked(o.Lines()), Pane(true));
  EXPECT_EQ(o.Lines().size(), 16u);
}

TEST_F(CliAgainstWindow, DistributionAtTheStartValuesAndWithEveryOption) {
  Load(Dir.Write("keys.txt",
                 "pear fig plum lime kiwi date sloe yuzu nut pea bean corn "
                 "rice oat rye kale leek okra"));
  ClickAndWait(Ui.btnSelectAll);
  ClickAndWait(Ui.btnStartDistributionTest);
  const CliOutcome defaults = Cli.Run({"distribution", (Dir.Path / "keys.txt").string()});
  ASSERT_EQ(defaults.Status, ExitSuccess) << defaults.Err;
  EXPECT_EQ(defaults.Lines(), Pane());

  // Ten words, eight of them distinct. Cutting to six before dropping repeats would leave five
  // distinct words (ant, bee, cat, dog, eel), so the order of those two steps shows in the result.
  const std::string dups = Dir.Write("dups.txt", "ant bee cat bee dog eel ant fox gnu hen");
  Load(dups);
  // Pane reads all the text, so the first run's lines must not remain.
  Ui.mmoResults->clear();
  // Undoes the earlier Select All, since Tick can't uncheck anything.
  ClickAndWait(Ui.btnClearAll);
  Tick("Simple");
  Tick("Universal (Fast)");
  Tick("STLPort");
  Ui.lstPerfSecondaryHashFunction->setCurrentIndex(
      Ui.lstPerfSecondaryHashFunction->findText(QStringLiteral("K&R")));
  Ui.lstPerfMaxLoadFactor->setEditText(QStringLiteral("0.9"));
  Ui.lstMaxKeys->setEditText(QStringLiteral("6"));
  Ui.chkSkipDuplicates->setChecked(true);
  Find<QCheckBox>(W, "chkCompareUniform")->setChecked(true);
  Ui.chkShowDistributions->setChecked(true);
  Ui.chkShowProbeNumber->setChecked(true);
  Ui.chkIncludePercentages->setChecked(true);
  ClickAndWait(Ui.btnStartDistributionTest);
  // The functions are named in another order and letter case than the ticked items, and the output
  // must still match the pane.
  const CliOutcome o = Cli.Run(
      {"distribution", dups, "--function", "stlport", "--function", "Simple", "--function",
       "universal (fast)", "--secondary", "k&r", "--load-factor", "0.9", "--max-keys", "6",
       "--skip-duplicates", "--uniform", "--distributions", "--probe-numbers", "--percentages"});
  ASSERT_EQ(o.Status, ExitSuccess) << o.Err;
  EXPECT_EQ(o.Lines(), Pane());
  EXPECT_EQ(o.Lines().size(), 7u) << o.Out;
  // Equality alone would also hold if both sides ignored the uniform comparison; this shows that
  // it was printed.
  EXPECT_NE(o.Lines()[3].find("; ideal "), std::string::npos) << o.Lines()[3];
}

TEST_F(CliAgainstWindow, SweepAtTheStartValuesAndWithOptions) {
  const std::string distinct = Dir.Write("keys.txt", "ant bee cat dog eel fox gnu hen");
  Load(distinct);
  ClickAndWait(Ui.btnSelectAll);
  auto *sweep = Find<QPushButton>(W, "btnSweepLoadFactors");
  ClickAndWait(sweep);
  const CliOutcome defaults = Cli.Run({"sweep", distinct});
  ASSERT_EQ(defaults.Status, ExitSuccess) << defaults.Err;
  EXPECT_EQ(defaults.Lines(), Pane());
  EXPECT_EQ(defaults.Lines().size(), 13u * 19u + 1u);

  const std::string dups = Dir.Write("dups.txt", "ant bee cat bee dog eel ant fox gnu hen");
  Load(dups);
  Ui.mmoResults->clear();
  // Every function is still ticked from the first run, which is why the command line below names
  // none.
  Ui.chkSkipDuplicates->setChecked(true);
  Ui.lstMaxKeys->setEditText(QStringLiteral("5"));
  Ui.lstPerfSecondaryHashFunction->setCurrentIndex(
      Ui.lstPerfSecondaryHashFunction->findText(QStringLiteral("DJB1")));
  ClickAndWait(sweep);
  const CliOutcome o =
      Cli.Run({"sweep", dups, "--skip-duplicates", "--max-keys", "5", "--secondary", "djb1"});
  ASSERT_EQ(o.Status, ExitSuccess) << o.Err;
  EXPECT_EQ(o.Lines(), Pane());
}

// The key set, n, the load factor and the samples typed in the window are the
// options' values; a keys file's set takes the loaded file.
TEST_F(CliAgainstWindow, QualityWithEveryOption) {
  // No Clear All comes first, so the match relies on the window starting with no function ticked.
  Tick("FNV");
  Tick("Simple");
  Ui.lstMaxKeys->setEditText(QStringLiteral("3000"));
  Ui.lstSamples->setEditText(QStringLiteral("50"));
  ClickAndWait(Ui.btnStartQualityTest);
  const CliOutcome numbers = Cli.Run(
      {"quality", "--function", "fnv", "--function", "simple", "--max-keys", "3000", "--samples",
       "50"});
  ASSERT_EQ(numbers.Status, ExitSuccess) << numbers.Err;
  EXPECT_EQ(numbers.Lines(), Pane());
  EXPECT_EQ(numbers.Lines().size(), 5u);

  const std::string keys = Dir.Write("keys.txt", "ant bee cat bee dog eel ant fox gnu hen");
  Load(keys);
  Ui.mmoResults->clear();
  Ui.lstKeySet->setCurrentIndex(Ui.lstKeySet->findText(QStringLiteral("Keys file")));
  Ui.lstPerfMaxLoadFactor->setEditText(QStringLiteral("0.3"));
  Ui.lstMaxKeys->setEditText(QStringLiteral("6"));
  ClickAndWait(Ui.btnStartQualityTest);
  const CliOutcome file = Cli.Run({"quality", keys, "--function", "FNV", "--function", "Simple",
                                   "--load-factor", "0.3", "--max-keys", "6", "--samples", "50"});
  ASSERT_EQ(file.Status, ExitSuccess) << file.Err;
  EXPECT_EQ(file.Lines(), Pane());
  // Six keys in 23 slots fill about 0.26 of the table, within the 0.3 limit.
  EXPECT_EQ(file.Lines().at(0), "Key set: Keys file, Count: 6, Tablesize: 23, Samples: 50");

  Ui.mmoResults->clear();
  Ui.lstKeySet->setCurrentIndex(Ui.lstKeySet->findText(QStringLiteral("Sparse")));
  ClickAndWait(Ui.btnStartQualityTest);
  // The window still holds 6 as its key limit, but no --max-keys is given here, so the lines must
  // agree despite that difference.
  const CliOutcome sparse = Cli.Run({"quality", "--key-set", "sparse", "--function", "FNV",
                                     "--function", "Simple", "--load-factor", "0.3",
                                     "--samples", "50"});
  EXPECT_EQ(sparse.Lines(), Pane());
}

}  // namespace
