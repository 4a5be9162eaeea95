// The pages behind the other tabs are built after the window: when their tab
// first comes to the front, when something needs them, or a moment after the
// window appears. Built late, a page must be what it would have been built
// with the window.

#include "tests/ui/UiTestSupport.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLegend>

#include <memory>
#include <string>
#include <vector>

namespace {

// A control of each page built late.
constexpr const char *LateControls[] = {"lstPerfHashFunctions", "mmoResults",     "chtSpeed",
                                        "mmoHashFunctions",     "mmoInformation", "mmoToDo",
                                        "mmoProbeCounts"};

bool AllPagesBuilt(const QWidget &Window) {
  for (const char *name : LateControls)
    if (Window.findChild<QWidget *>(QLatin1String(name)) == nullptr) return false;
  return true;
}

void ShowAndActivate(TOAHashMain &Window) {
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  QApplication::processEvents();  // the first activation
}

QTabWidget &Pages(const QWidget &Window) { return *Find<QTabWidget>(Window, "pgeMain"); }

// What a user, a screen reader or a script can tell of every control, in
// findChildren's order, and the whole focus chain.
std::vector<std::string> Described(QWidget &Window) {
  std::vector<std::string> lines;
  const auto line = [&lines](const QWidget &W, const QString &More) {
    lines.push_back(
        (QLatin1String(W.metaObject()->className()) + QLatin1Char(' ') + W.objectName() + More)
            .toStdString());
  };
  for (const QWidget *w : Window.findChildren<QWidget *>())
    line(*w, QStringLiteral(" tip=%1 name=%2 about=%3 what=%4 enabled=%5 shown=%6 at=%7,%8 %9x%10")
                 .arg(w->toolTip(), w->accessibleName(), w->accessibleDescription(), w->whatsThis())
                 .arg(w->isEnabled())
                 .arg(w->isVisible())
                 .arg(w->x())
                 .arg(w->y())
                 .arg(w->width())
                 .arg(w->height()));
  const QTabWidget &tabs = Pages(Window);
  for (int i = 0; i < tabs.count(); ++i)
    lines.push_back(QStringLiteral("tab %1 %2 tip=%3 shown=%4 enabled=%5")
                        .arg(tabs.tabText(i), tabs.tabToolTip(i))
                        .arg(tabs.isTabVisible(i))
                        .arg(tabs.isTabEnabled(i))
                        .arg(i)
                        .toStdString());
  lines.emplace_back("focus chain");
  const QWidget *w = &Window;
  do {
    line(*w, QStringLiteral(" policy=%1").arg(static_cast<int>(w->focusPolicy())));
    w = w->nextInFocusChain();
  } while (w != &Window);
  return lines;
}

void ExpectSameLines(const std::vector<std::string> &Expected,
                     const std::vector<std::string> &Actual) {
  ASSERT_EQ(Expected.size(), Actual.size());
  for (std::size_t i = 0; i < Expected.size(); ++i)
    ASSERT_EQ(Expected[i], Actual[i]) << "line " << i;
}

// Building every page before the window appears made it slow to appear.
TEST(LatePages, AFreshWindowHasItsTabsButOnlyTheTablePage) {
  TOAHashMain window;
  for (const char *name : LateControls) {
    SCOPED_TRACE(name);
    EXPECT_EQ(window.findChild<QWidget *>(QLatin1String(name)), nullptr);
  }
  EXPECT_NE(window.findChild<QWidget *>("btnCreateHashTable"), nullptr);
  const QTabWidget &tabs = Pages(window);
  const QStringList captions = {"Interactive hash table",
                                "Hash function performance",
                                "Hash function source code",
                                "Program information",
                                "To do",
                                "Knuth's formulas"};
  ASSERT_EQ(tabs.count(), captions.size());
  for (int i = 0; i < tabs.count(); ++i) EXPECT_EQ(tabs.tabText(i), captions[i]);
  EXPECT_FALSE(tabs.isTabVisible(4));
  EXPECT_TRUE(tabs.tabToolTip(1).endsWith(QStringLiteral("(Ctrl+2)")));
  EXPECT_EQ(tabs.widget(1)->accessibleName(), QStringLiteral("Hash function performance"));
}

// A page brought to the front before it was built is built at once, shown,
// and looks as it does in a window built whole.
TEST(LatePages, ATabBroughtToTheFrontBuildsItsPageAsItWouldHaveBeen) {
  const struct {
    const char *Page;
    const char *Control;
  } cases[] = {{"shtPerformance", "lstPerfHashFunctions"},
               {"TabSheet1", "mmoInformation"},
               {"shtProbeCounts", "mmoProbeCounts"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Page);
    TOAHashMain whole(nullptr, TOAHashMain::PageBuilding::AtOnce);
    ShowAndActivate(whole);
    // Not built when idle: a slow machine could otherwise build it first.
    TOAHashMain late(nullptr, TOAHashMain::PageBuilding::WhenNeeded);
    ShowAndActivate(late);
    ASSERT_EQ(late.findChild<QWidget *>(QLatin1String(c.Control)), nullptr);

    Pages(late).setCurrentWidget(Find<QWidget>(late, c.Page));
    const auto *control = late.findChild<QWidget *>(QLatin1String(c.Control));
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isVisible());
    Pages(whole).setCurrentWidget(Find<QWidget>(whole, c.Page));
    QTest::qWait(50);
    EXPECT_EQ(Find<QWidget>(late, c.Page)->grab().toImage(),
              Find<QWidget>(whole, c.Page)->grab().toImage());
  }
}

// Scripts and screen readers find every control a moment after the window
// appears, with the table page still in front.
TEST(LatePages, EveryPageIsBuiltSoonAfterTheWindowAppears) {
  TOAHashMain window;
  ShowAndActivate(window);
  EXPECT_TRUE(QTest::qWaitFor([&] { return AllPagesBuilt(window); }, 5000));
  EXPECT_EQ(Pages(window).currentWidget(), Find<QWidget>(window, "shtHashTable"));
}

// The tool bar's settings act on the performance page too: changed before
// that page exists, they must reach it as it is built.
TEST(LatePages, ToolBarSettingsChangedEarlierReachThePageAsItIsBuilt) {
  const struct {
    const char *Name;
    int ModernClicks;
    int FontSize;
  } cases[] = {{"modern on, larger font", 1, 14}, {"modern on and off, smaller font", 2, 7}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TOAHashMain whole(nullptr, TOAHashMain::PageBuilding::AtOnce);
    TOAHashMain late;
    for (TOAHashMain *window : {&whole, &late}) {
      for (int i = 0; i < c.ModernClicks; ++i)
        Find<QCheckBox>(*window, "chkModernHashFunctions")->click();
      Find<QSpinBox>(*window, "spnFontSize")->setValue(c.FontSize);
    }
    late.BuildAllPages();

    const auto *wholeList = Find<QListWidget>(whole, "lstPerfHashFunctions");
    const auto *lateList = Find<QListWidget>(late, "lstPerfHashFunctions");
    ASSERT_EQ(lateList->count(), wholeList->count());
    for (int i = 0; i < lateList->count(); ++i) {
      EXPECT_EQ(lateList->item(i)->text(), wholeList->item(i)->text());
      EXPECT_EQ(lateList->item(i)->checkState(), wholeList->item(i)->checkState());
    }
    const auto *wholeBox = Find<QComboBox>(whole, "lstPerfSecondaryHashFunction");
    const auto *lateBox = Find<QComboBox>(late, "lstPerfSecondaryHashFunction");
    ASSERT_EQ(lateBox->count(), wholeBox->count());
    for (int i = 0; i < lateBox->count(); ++i)
      EXPECT_EQ(lateBox->itemText(i), wholeBox->itemText(i));
    EXPECT_EQ(lateBox->currentIndex(), wholeBox->currentIndex());

    for (const char *name : {"chtProbeCounts", "chtAverageProbes", "chtLoadSweep", "chtSpeed",
                             "chtSpeedSweep", "chtCollisions", "chtAvalanche"}) {
      SCOPED_TRACE(name);
      QChart *chart = Find<QChartView>(late, name)->chart();
      for (QAbstractAxis *axis : chart->axes())
        EXPECT_EQ(axis->labelsFont().pointSize(), c.FontSize);
      EXPECT_EQ(chart->legend()->font(), Find<QChartView>(whole, name)->chart()->legend()->font());
    }
  }
}

// A page built while hidden behind its tab still sets the window's least
// size: a window made narrow before the page existed widens for it, to the
// size a window built whole keeps.
TEST(LatePages, APageBuiltOutOfSightStillGetsItsRoom) {
  TOAHashMain whole(nullptr, TOAHashMain::PageBuilding::AtOnce);
  ShowAndActivate(whole);
  // Built when the test asks, not when idle, which a slow machine could
  // reach before the resize.
  TOAHashMain late(nullptr, TOAHashMain::PageBuilding::WhenNeeded);
  ShowAndActivate(late);
  for (TOAHashMain *window : {&whole, &late}) window->resize(400, 600);
  ASSERT_FALSE(AllPagesBuilt(late));
  ASSERT_LT(late.width(), whole.width());
  late.BuildAllPages();  // behind the table page, as the idle build does
  ASSERT_TRUE(AllPagesBuilt(late));
  EXPECT_TRUE(QTest::qWaitFor([&] { return late.size() == whole.size(); }, 1000))
      << late.width() << "x" << late.height() << " against " << whole.width() << "x"
      << whole.height();
}

// A page built late must not be reached for after the window is gone, nor
// its work stopped before it exists.
TEST(LatePages, AWindowClosedBeforeItsPagesAreBuiltGoesQuietly) {
  for (const int waitMs : {0, 200}) {
    SCOPED_TRACE(waitMs);
    auto window = std::make_unique<TOAHashMain>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(window->close());
    QTest::qWait(waitMs);
    window.reset();
    QTest::qWait(100);  // nothing queued for the window may run now
  }
}

// Tab order, tooltips, names and descriptions come from passes over the
// window; a page built late, in any order, gets exactly what a window built
// whole gets.
TEST(LatePages, FocusChainAndExplanationsEqualAWindowBuiltWhole) {
  TOAHashMain whole(nullptr, TOAHashMain::PageBuilding::AtOnce);
  ShowAndActivate(whole);
  TOAHashMain late;
  ShowAndActivate(late);
  // The last reference page first: the performance page is built before it.
  for (TOAHashMain *window : {&whole, &late}) {
    Pages(*window).setCurrentWidget(Find<QWidget>(*window, "shtProbeCounts"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllPagesBuilt(*window); }, 5000));
    Pages(*window).setCurrentWidget(Find<QWidget>(*window, "shtHashTable"));
  }
  QTest::qWait(50);
  ExpectSameLines(Described(whole), Described(late));
}

}  // namespace
