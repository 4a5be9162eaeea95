// What the window says about itself: tooltips and What's This texts, the
// listing's legend, the status bar's sentence on the last operation, the note
// on changed settings, the shortcuts, and the layout that keeps all of it in
// view.

#include "tests/ui/UiTestSupport.h"

#include "ui/Controls.h"
#include "page/Legend.h"
#include "page/StaleSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolTip>
#include <QWhatsThis>

#include <set>
#include <string>

namespace {

class ExplainedWindow : public WithFakeDialogs {
 protected:
  void SetUp() override {
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    W.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&W));
    QApplication::processEvents();
  }
  void TearDown() override { QToolTip::hideText(); }

  void Click(QAbstractButton *Button) { QTest::mouseClick(Button, Qt::LeftButton); }
  void TypeKey(const QString &Key) {
    Ui.edtAddDeleteKey->selectAll();
    QTest::keyClicks(Ui.edtAddDeleteKey, Key);
  }
  QString Operation() { return Find<QLabel>(W, "lblOperation")->text(); }
  // The tooltip the listing shows with the pointer at Pos of its viewport.
  QString ListingTip(const QPoint &Pos) {
    QWidget *viewport = Ui.lstHashTable->viewport();
    QHelpEvent help(QEvent::ToolTip, Pos, viewport->mapToGlobal(Pos));
    QApplication::sendEvent(viewport, &help);
    return QToolTip::text();
  }

  TOAHashMain W;
  WindowControls Ui{W};
};

// Containers that only hold other controls.
bool IsContainer(const QWidget *Widget) {
  static const std::set<std::string> kinds = {"QWidget",    "QFrame",          "QToolBar",
                                              "QSplitter",  "QSplitterHandle", "QStackedWidget",
                                              "QScrollBar", "QTabBar"};
  return kinds.count(Widget->metaObject()->className()) != 0;
}

// "Alt+K" for a caption with the mnemonic "&k".
QString Mnemonic(const QString &Caption) {
  const auto at = Caption.indexOf(QRegularExpression("&[^&]"));
  return at < 0 ? QString() : QString("Alt+") + Caption[at + 1].toUpper();
}

QString CaptionOf(const QWidget *Widget) {
  if (auto *b = qobject_cast<const QAbstractButton *>(Widget)) return b->text();
  if (auto *l = qobject_cast<const QLabel *>(Widget)) return l->text();
  if (auto *g = qobject_cast<const QGroupBox *>(Widget)) return g->title();
  return {};
}

// Walks the real widgets, so a control added later without a text fails here.
// Catches a missing or misspelt name in the table, and a mnemonic, on the
// control or on its label, that its tooltip keeps quiet about.
TEST_F(ExplainedWindow, EveryControlHasAToolTipNamingItsShortcuts) {
  int checked = 0;
  QList<QWidget *> widgets = {Find(W, "lblOperation")};
  for (QWidget *part : {static_cast<QWidget *>(Ui.barToolBar), Ui.shtHashTable, Ui.shtPerformance})
    widgets += part->findChildren<QWidget *>();
  {
    for (const QWidget *w : widgets) {
      const QString name = w->objectName();
      if (name.isEmpty() || name.startsWith("qt_") || IsContainer(w)) continue;
      if (qobject_cast<const QTabBar *>(w->parentWidget())) continue;  // its scroll buttons
      SCOPED_TRACE(name.toStdString());
      ++checked;
      EXPECT_FALSE(w->toolTip().isEmpty());
      const QString keys = Mnemonic(CaptionOf(w));
      if (keys.isEmpty()) continue;
      EXPECT_TRUE(w->toolTip().contains(keys)) << w->toolTip().toStdString();
      if (auto *label = qobject_cast<const QLabel *>(w); label && label->buddy()) {
        EXPECT_TRUE(label->buddy()->toolTip().contains(keys));
      }
    }
  }
  EXPECT_GE(checked, 80);
  EXPECT_TRUE(Ui.btnStartDistributionTest->toolTip().contains("F5"));
  EXPECT_TRUE(Ui.edtAddDeleteKey->toolTip().contains("Return"));
  EXPECT_TRUE(Ui.btnAddKey->toolTip().contains("Return"));
  EXPECT_EQ(Find<QLabel>(W, "lblProbes_")->toolTip(),
            "Slots examined by every add, find and delete since the table was created");
  EXPECT_TRUE(Find<QLabel>(W, "lblAveProbes_")
                  ->toolTip()
                  .startsWith(QString::fromUtf8("Probes \u00f7 item count")));
  // The settings of the tool bar that act on the first page only say so.
  for (const char *name : {"chkHighlightKey", "chkOwnerDraw", "chkUseSequentialKeys",
                           "spnDisplayColumns", "chkBold", "btnAddSelectedKeys"})
    EXPECT_TRUE(Find(W, name)->toolTip().contains("interactive page")) << name;
}

// The longer texts are Qt's own What's This, reached with Shift+F1.
TEST_F(ExplainedWindow, SettingsPolicyPaletteAndResultsHaveWhatsThis) {
  for (const char *name :
       {"lstInitialTableSize", "lstMaxLoadFactor", "lstGrowthFactor", "lstPrimaryHashFunction",
        "lstSecondaryHashFunction", "grpDeletionPolicy", "radMark", "radPack", "lstKeys"})
    EXPECT_FALSE(Find(W, name)->whatsThis().isEmpty()) << name;
  const QString results = Ui.mmoResults->whatsThis();
  for (const char *part : {"probes:count", "share", "cumulative"})
    EXPECT_TRUE(results.contains(part)) << part;

  QTest::keyClick(&W, Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
  QWhatsThis::leaveWhatsThisMode();
}

// Catches a disabled Delete key that says nothing, and a reason that stays
// once the control is enabled again.
TEST_F(ExplainedWindow, DisabledControlsSayWhyAndHowToEnableThem) {
  const QString packRefused =
      "Pack deletion works only with linear probing: choose Mark and create the table again";
  const QString enabledTip = Ui.btnDeleteKey->toolTip();
  Ui.lstSecondaryHashFunction->setCurrentIndex(13);
  Click(Ui.btnCreateHashTable);
  ASSERT_FALSE(Ui.btnDeleteKey->isEnabled());
  EXPECT_EQ(Ui.btnDeleteKey->toolTip(), packRefused);
  EXPECT_EQ(Ui.btnDeleteSelectedEntries->toolTip(), packRefused);
  // A disabled control still shows its tooltip.
  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), Ui.btnDeleteKey->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(Ui.btnDeleteKey, &help);
  EXPECT_EQ(QToolTip::text(), packRefused);

  Click(Ui.radMark);
  Click(Ui.btnCreateHashTable);
  ASSERT_TRUE(Ui.btnDeleteKey->isEnabled());
  EXPECT_EQ(Ui.btnDeleteKey->toolTip(), enabledTip);

  ASSERT_FALSE(Ui.chkIncludePercentages->isEnabled());
  EXPECT_EQ(Ui.chkIncludePercentages->toolTip(), "Tick Show distributions to use this");
  Ui.chkShowDistributions->setChecked(true);
  EXPECT_TRUE(Ui.chkIncludePercentages->toolTip().contains("[share/cumulative%]"));
}

// 101001 and 110001 share home slot 1 in the start-up table.
TEST_F(ExplainedWindow, TheListingExplainsTheLineUnderThePointer) {
  for (const QString key : {"101001", "110001"}) {
    TypeKey(key);
    Click(Ui.btnAddKey);
  }
  SlotListView *listing = Ui.lstHashTable;
  EXPECT_EQ(ListingTip(listing->LineRect(2).center()),
            QString::fromUtf8("110001: home slot 1, step 1, 2 probes; path 1 \u2192 2"));
  EXPECT_EQ(ListingTip(listing->LineRect(0).center()),
            "Empty slot: a search that reaches it ends here");
  const QPoint belowTheLines = listing->viewport()->rect().bottomRight() - QPoint(4, 4);
  ASSERT_EQ(listing->LineAt(belowTheLines), -1);
  EXPECT_EQ(ListingTip(belowTheLines), QString::fromStdString(page::ListingLegend()));
}

// The sentence follows each operation, a failed find with its probes beside
// the error box; it is shown with the first page only.
TEST_F(ExplainedWindow, TheStatusBarSaysWhatTheLastOperationDid) {
  EXPECT_EQ(Operation(), "Table created: 5 slots, linear probing, Simple, Pack.");
  const struct {
    const char *Button;
    const char *Key;
    const char *Text;
  } steps[] = {
      {"btnAddKey", "101001", "Added '101001' at slot 1 after 1 probe."},
      {"btnAddKey", "110001", "Added '110001' at slot 2 after 2 probes."},
      {"btnFindKey", "110001", "Found '110001' at slot 2 after 2 probes."},
      {"btnFindKey", "999999", "'999999' not found after 2 probes."},
      {"btnDeleteKey", "101001", "Deleted '101001' from slot 1; Pack moved '110001' 2 \u2192 1."},
  };
  for (const auto &s : steps) {
    SCOPED_TRACE(s.Key);
    TypeKey(s.Key);
    Click(Find<QPushButton>(W, s.Button));
    EXPECT_EQ(Operation(), QString::fromUtf8(s.Text));
  }
  EXPECT_EQ(Fake.Errors.size(), 1u);  // the failed find's box, as before

  auto *label = Find<QLabel>(W, "lblOperation");
  EXPECT_TRUE(label->isVisible());
  const QSize size = W.size();
  label->setText(QString(300, 'x'));  // Pack can name long keys: the window keeps its width
  for (int relayouts = 0; relayouts < 3; ++relayouts) QApplication::processEvents();
  EXPECT_EQ(W.size(), size);
  Ui.pgeMain->setCurrentWidget(Ui.shtPerformance);
  EXPECT_FALSE(label->isVisible());
  Ui.pgeMain->setCurrentWidget(Ui.shtHashTable);
  EXPECT_TRUE(label->isVisible());
}

// Catches a note that stays after the settings were put back or applied, and
// one that the refresh of a key operation hides.
TEST_F(ExplainedWindow, ChangedSettingsAreNotedUntilAppliedOrPutBack) {
  auto *note = Find<QLabel>(W, "lblSettingsChanged");
  EXPECT_FALSE(note->isVisible());
  const QPoint keyAt = Ui.edtAddDeleteKey->pos();

  Ui.lstMaxLoadFactor->setCurrentIndex(Ui.lstMaxLoadFactor->currentIndex() + 1);
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text(), QString::fromUtf8(page::SettingsChangedText.data()));
  EXPECT_EQ(Ui.edtAddDeleteKey->pos(), keyAt) << "nothing below the note moves";
  Click(Ui.btnAddKey);
  EXPECT_TRUE(note->isVisible());
  Ui.lstMaxLoadFactor->setCurrentIndex(Ui.lstMaxLoadFactor->currentIndex() - 1);
  EXPECT_FALSE(note->isVisible());

  Ui.lstInitialTableSize->setCurrentText("101");
  Click(Ui.radMark);
  EXPECT_TRUE(note->isVisible());
  Click(Ui.btnCreateHashTable);
  EXPECT_FALSE(note->isVisible());
  EXPECT_EQ(Ui.lblTableSize->text(), "101");
}

TEST_F(ExplainedWindow, ReturnInTheKeyFieldAddsTheKey) {
  TypeKey("kiwi");
  QTest::keyClick(Ui.edtAddDeleteKey, Qt::Key_Return);
  EXPECT_EQ(Ui.lblItemCount->text(), "1");
  EXPECT_TRUE(Operation().startsWith("Added 'kiwi' at slot"));
}

// Ctrl+1 to Ctrl+5 reach the five pages with tabs, whose tooltips name them;
// F5 works the distribution test's button, and only on its page.
TEST_F(ExplainedWindow, ShortcutsBringPagesToTheFrontAndWorkTheTest) {
  const char *pages[] = {"shtHashTable", "shtPerformance", "shtHashFunctions", "TabSheet1",
                         "shtProbeCounts"};
  for (int n = 5; n >= 1; --n) {
    SCOPED_TRACE(n);
    QTest::keyClick(&W, Qt::Key(Qt::Key_0 + n), Qt::ControlModifier);
    EXPECT_EQ(Ui.pgeMain->currentWidget()->objectName(), pages[n - 1]);
    EXPECT_TRUE(
        Ui.pgeMain->tabToolTip(Ui.pgeMain->currentIndex()).endsWith(QString("(Ctrl+%1)").arg(n)));
  }

  // Also from a field that takes typing.
  Ui.edtAddDeleteKey->setFocus();
  QTest::keyClick(Ui.edtAddDeleteKey, Qt::Key_3, Qt::ControlModifier);
  EXPECT_EQ(Ui.pgeMain->currentWidget()->objectName(), "shtHashFunctions");
  EXPECT_EQ(Ui.edtAddDeleteKey->text(), "101001");
  QTest::keyClick(&W, Qt::Key_1, Qt::ControlModifier);

  QTest::keyClick(&W, Qt::Key_F5);  // the first page is in front: nothing runs
  EXPECT_TRUE(Ui.mmoResults->toPlainText().isEmpty());
  QTest::keyClick(&W, Qt::Key_2, Qt::ControlModifier);
  QTest::keyClick(&W, Qt::Key_F5);
  WaitUntilIdle(W);
  EXPECT_EQ(Ui.mmoResults->toPlainText(), "No file loaded.");

  W.Performance().DistributionTestRunning = true;  // the button reads "Stop"
  W.Performance().UpdateTestButtons();
  QTest::keyClick(&W, Qt::Key_F5);
  EXPECT_FALSE(W.Performance().DistributionTestRunning);
  EXPECT_EQ(Ui.btnStartDistributionTest->text(), "Start");
}

// Catches a frame cut off at the bottom of the page, a caption cut off in its
// frame, and a border drawn half in the page's own colour, at the default size
// and whatever the listing's font size and columns.
TEST_F(ExplainedWindow, StatisticsFramesAreWhollyInView) {
  QWidget *left = Find(W, "pnlLeft");
  const QSize size = W.size();
  // The settings note up, and a probe path long enough to wrap over lines.
  Ui.lstPrimaryHashFunction->setCurrentIndex(0);  // "Constant (1)"
  Ui.lstInitialTableSize->setCurrentText("47");
  Click(Ui.btnCreateHashTable);
  for (int k = 0; k < 16; ++k) {
    TypeKey(QString("k%1").arg(k));
    Click(Ui.btnAddKey);
  }
  Ui.lstGrowthFactor->setCurrentIndex(0);
  ASSERT_TRUE(Find<QLabel>(W, "lblProbePath")->text().contains("(16 slots)"));
  for (int columns : {0, 3, 10}) {
    for (int points : {2, 10, 16, 24}) {
      SCOPED_TRACE(testing::Message() << columns << " columns, " << points << " points");
      Ui.spnDisplayColumns->setValue(columns);
      Ui.spnFontSize->setValue(points);
      QApplication::processEvents();
      EXPECT_EQ(W.size(), size);
      for (const char *name : {"pnlStatistics", "pnlExpectations"}) {
        SCOPED_TRACE(name);
        auto *frame = Find<QFrame>(W, name);
        // Every edge stands out from the background inside the frame.
        const QImage image = frame->grab().toImage();
        const int w = image.width(), h = image.height();
        const int inside = QColor(image.pixel(3, h / 2)).lightness();
        for (const QPoint edge :
             {QPoint(0, h / 2), QPoint(w / 2, 0), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1)})
          EXPECT_GT(std::abs(QColor(image.pixel(edge)).lightness() - inside), 40)
              << edge.x() << "," << edge.y();
        const QRect inLeft(frame->mapTo(left, QPoint(0, 0)), frame->size());
        EXPECT_TRUE(left->contentsRect().contains(inLeft)) << inLeft.bottom();
        for (QLabel *label : frame->findChildren<QLabel *>()) {
          EXPECT_TRUE(frame->contentsRect().contains(label->geometry()))
              << label->objectName().toStdString();
          EXPECT_GE(label->height(), label->fontMetrics().height());
        }
      }
    }
  }
}

// Catches a check list that scrolls at the default size.
TEST_F(ExplainedWindow, TheFunctionListShowsEveryItem) {
  Ui.pgeMain->setCurrentWidget(Ui.shtPerformance);
  QListWidget *list = Ui.lstPerfHashFunctions;
  ASSERT_GT(list->count(), 0);
  EXPECT_FALSE(list->verticalScrollBar()->isVisible());
  const QRect last = list->visualItemRect(list->item(list->count() - 1));
  EXPECT_LE(last.bottom(), list->viewport()->height());
  // Nor is anything below it pushed out of the page.
  for (QWidget *below :
       {static_cast<QWidget *>(list), Find(W, "grpPerformance"), Find(W, "grpDistribution")})
    EXPECT_TRUE(Ui.shtPerformance->rect().contains(
        QRect(below->mapTo(Ui.shtPerformance, QPoint(0, 0)), below->size())))
        << below->objectName().toStdString();
}

TEST_F(ExplainedWindow, TheKeysFileFieldShowsThePathsStartAndItsTooltipAllOfIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QString(60, 'd') + "/" + QString(40, 'k') + ".txt");
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("alpha beta\n");
  file.close();
  Ui.pgeMain->setCurrentWidget(Ui.shtPerformance);
  Fake.FileAnswer = path;
  Click(Ui.btnLoadFile);
  WaitUntilIdle(W);
  EXPECT_EQ(Ui.ledtKeysFilename->cursorPosition(), 0);
  // The text's start is in view, not scrolled out to show its end.
  const QRect cursor = Ui.ledtKeysFilename->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  EXPECT_LT(cursor.left(), Ui.ledtKeysFilename->width() / 4);
  EXPECT_TRUE(Ui.ledtKeysFilename->toolTip().endsWith(path));
  EXPECT_TRUE(Ui.ledtKeysFilename->toolTip().contains("Alt+F"));
}

}  // namespace
