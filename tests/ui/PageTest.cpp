// The interactive table page driven through the real window, offscreen: the
// controls are found by name and used as a person would use them.

#include "tests/ui/UiTestSupport.h"
#include "tests/ui/TablePageTestAccess.h"

#include "core/OAHashTable.h"
#include "page/PageOperations.h"
#include "ui/PageViewAdapter.h"
#include "ui/SlotMapView.h"
#include "ui/TablePage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

QStringList Lines(SlotListView *view) {
  QStringList lines;
  for (int i = 0; i < view->LineCount(); ++i) lines << view->model()->index(i, 0).data().toString();
  return lines;
}

QStringList EmptyLines(int count, const QString &placeholder) {
  QStringList lines;
  for (int i = 0; i < count; ++i) lines << QString("[%1] %2").arg(i, 3).arg(placeholder);
  return lines;
}

const QString Stars17 = "*****************";

// A shown window whose first activation has built the start-up table.
class PageWindow : public WithFakeDialogs {
 protected:
  void SetUp() override {
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    QApplication::processEvents();
    ASSERT_TRUE(W.Table().Page.CurrentTable);
  }

  void Click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
  void TypeKey(const QString &key) {
    Key->selectAll();  // typed over, as a person would: no empty text in between
    QTest::keyClicks(Key, key);
  }
  void AddKey(const QString &key) {
    TypeKey(key);
    Click(Find<QPushButton>(W, "btnAddKey"));
  }
  void Create() { Click(Find<QPushButton>(W, "btnCreateHashTable")); }
  QListWidgetItem *PaletteItem(const QString &key) {
    const auto items = Palette->findItems(key, Qt::MatchExactly);
    EXPECT_EQ(items.size(), 1) << key.toStdString();
    return items.value(0);
  }
  void SelectPalette(const QStringList &keys) {
    Palette->clearSelection();
    for (const QString &k : keys)
      Palette->setCurrentItem(PaletteItem(k), QItemSelectionModel::Select);
  }
  QStringList PaletteTexts() {
    QStringList texts;
    for (int i = 0; i < Palette->count(); ++i) texts << Palette->item(i)->text();
    return texts;
  }
  QStringList SelectedPalette() {
    QStringList texts;
    for (QListWidgetItem *item : Palette->selectedItems()) texts << item->text();
    return texts;
  }
  std::vector<int> SelectedListing() { return Listing->SelectedLines(); }
  QString Label(const char *name) { return Find<QLabel>(W, name)->text(); }
  QStringList Statistics() {
    return {Label("lblProbes"),    Label("lblAveProbes"), Label("lblExpansions"),
            Label("lblTableSize"), Label("lblItemCount"), Label("lblLoadFactor")};
  }
  void DoubleClickLine(int line) {
    const QPoint at = Listing->LineRect(line).center();
    QTest::mouseClick(Listing->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(Listing->viewport(), Qt::LeftButton, {}, at);
  }

  TOAHashMain W;
  WindowControls Ui{W};
  SlotListView *Listing = Find<SlotListView>(W, "lstHashTable");
  QListWidget *Palette = Find<QListWidget>(W, "lstKeys");
  QLineEdit *Key = Find<QLineEdit>(W, "edtAddDeleteKey");
  QCheckBox *Highlight = Find<QCheckBox>(W, "chkHighlightKey");
};

// Notes the status bar's message, and whether the pointer shows the program is
// busy, each time the bar is painted.
class StatusPaints : public QObject {
 public:
  struct Paint {
    QString Message;
    bool Busy;
    bool operator==(const Paint &) const = default;
  };
  std::vector<Paint> Seen;

  bool eventFilter(QObject *Watched, QEvent *Event) override {
    if (Event->type() == QEvent::Paint) {
      const QCursor *pointer = QApplication::overrideCursor();
      Seen.push_back({static_cast<QStatusBar *>(Watched)->currentMessage(),
                      pointer != nullptr && pointer->shape() == Qt::WaitCursor});
    }
    return false;
  }
};

// Building a table of many millions of slots froze the window for seconds
// without a word. The status bar must be painted with the news under a busy
// pointer before the work, and both put back afterwards, also when the table
// is refused. The threshold is lowered so that a small table stands in.
TEST_F(PageWindow, ALargeTableIsAnnouncedInTheStatusBar) {
  W.Table().Page.BusyFromSlots = 1000;
  Ui.barStatus->showMessage("keys.txt");  // the performance page's, kept
  StatusPaints paints;
  Ui.barStatus->installEventFilter(&paints);
  Ui.lstInitialTableSize->setCurrentText("1000");
  Create();
  Ui.barStatus->removeEventFilter(&paints);
  const StatusPaints::Paint busy{"Creating a table of 1009 slots\u2026", true};
  const bool announced =
      std::find(paints.Seen.begin(), paints.Seen.end(), busy) != paints.Seen.end();
  EXPECT_TRUE(announced) << "the bar was never painted with the message under a busy pointer";
  EXPECT_EQ(Statistics()[3], "1009");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Ui.barStatus->currentMessage(), "keys.txt");
  EXPECT_TRUE(Fake.Errors.empty());

  SetSlotMemoryLimit(4096);
  Ui.lstInitialTableSize->setCurrentText("2000");
  Create();
  SetSlotMemoryLimit(0);
  ASSERT_EQ(Fake.Errors.size(), 1u);
  EXPECT_EQ(Fake.Errors[0].Text, "Insufficient memory to create table.");
  EXPECT_EQ(Statistics()[3], "1009");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Ui.barStatus->currentMessage(), "keys.txt");
}

TEST_F(PageWindow, StartUpTableAndPalette) {
  EXPECT_EQ(Lines(Listing), EmptyLines(5, Stars17));
  EXPECT_EQ(Statistics(), QStringList({"0", "0.00", "0", "5", "0", "0.000"}));
  EXPECT_EQ(Label("lblKeyHash"), "Key: 101001, Hash:   1");
  EXPECT_EQ(Palette->count(), 1098);
  EXPECT_EQ(Palette->item(99)->text(), "200101");
  EXPECT_EQ(Palette->currentItem()->text(), "101001");
  EXPECT_EQ(SelectedPalette(), QStringList{"101001"});
  for (const char *name :
       {"btnAddKey", "btnDeleteKey", "btnFindKey", "btnClearTable", "lstInitialTableSize",
        "btnAddSelectedKeys", "btnDeleteSelectedEntries", "spnDisplayColumns"})
    EXPECT_TRUE(Find(W, name)->isEnabled()) << name;
  EXPECT_EQ(Find<QProgressBar>(W, "barLoadFactor")->maximum(), 5);
}

TEST(PageBeforeTheFirstTable, OnlyCreationIsOffered) {
  TOAHashMain w;  // never shown: the first activation has not run
  const WindowControls ui(w);
  EXPECT_FALSE(w.Table().Page.CurrentTable);
  for (const char *name : {"lblProbes", "lblExpansions", "lblTableSize", "lblItemCount"})
    EXPECT_EQ(Find<QLabel>(w, name)->text(), "0") << name;
  EXPECT_EQ(ui.lblAveProbes->text(), "0.00");
  EXPECT_EQ(ui.lblLoadFactor->text(), "0.00");
  EXPECT_EQ(ui.lblKeyHash->text(), "");
  EXPECT_EQ(ui.lstHashTable->LineCount(), 0);
  EXPECT_TRUE(ui.btnCreateHashTable->isEnabled());
  for (QWidget *off : std::initializer_list<QWidget *>{ui.btnAddKey, ui.btnClearTable,
                                                       ui.lstInitialTableSize, ui.pnlStatistics,
                                                       ui.btnAddSelectedKeys, ui.spnDisplayColumns})
    EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
  EXPECT_EQ(ui.lstKeys->count(), 1098);
}

// A key Reflexive cannot read shows the reason in the label as it is typed:
// an error box on each keystroke ate the keys typed after it (its OK took the
// spaces of a pasted list).
TEST_F(PageWindow, AKeyTheHashFunctionCannotReadShowsTheReasonInTheLabel) {
  Find<QComboBox>(W, "lstPrimaryHashFunction")->setCurrentIndex(1);  // "Reflexive"
  Create();
  TypeKey("12");
  EXPECT_EQ(Label("lblKeyHash"), "Key: 12, Hash:   2");
  const QString pasted = "10 22 31 4 15 28 17 88 59";
  TypeKey(pasted);  // keystroke by keystroke
  EXPECT_TRUE(Fake.Errors.empty());
  EXPECT_EQ(Key->text(), pasted);
  EXPECT_EQ(Label("lblKeyHash"), "Key: " + pasted + ", Hash: '" + pasted +
                                     "' is not a valid integer value");
  TypeKey("-5x");
  EXPECT_EQ(Label("lblKeyHash"), "Key: -5x, Hash: '-5x' is not a valid integer value");
  EXPECT_TRUE(Fake.Errors.empty());
  // Adding it fails inside the table's search: the page's own box, as before.
  Click(Find<QPushButton>(W, "btnAddKey"));
  ASSERT_EQ(Fake.Errors.size(), 1u);
  EXPECT_EQ(Fake.Errors[0].Text,
            "Exception thrown by OAHashTable. The error message is:\n\nUnknown exception\n");
}

TEST_F(PageWindow, TypedKeysTheirLinesStatisticsAndHighlight) {
  Highlight->setChecked(false);
  AddKey("101001");
  TypeKey("110001");
  EXPECT_EQ(Label("lblKeyHash"), "Key: 110001, Hash:   1");
  Click(Find<QPushButton>(W, "btnAddKey"));
  EXPECT_EQ(Lines(Listing).mid(1, 2),
            QStringList({"[  1]  101001 (  1;  1)", "[  2]  110001 (  1;  2)"}));
  EXPECT_EQ(Statistics(), QStringList({"3", "1.500", "0", "5", "2", "0.400"}));
  EXPECT_TRUE(SelectedListing().empty());
  EXPECT_EQ(Find<QProgressBar>(W, "barLoadFactor")->value(), 2);

  Highlight->setChecked(true);
  AddKey("103001");
  EXPECT_EQ(SelectedListing(), std::vector<int>{3});
  EXPECT_EQ(Listing->CurrentLine(), 3);

  // Clicking a key line copies its key; a placeholder line changes nothing.
  QTest::mouseClick(Listing->viewport(), Qt::LeftButton, {}, Listing->LineRect(1).center());
  EXPECT_EQ(Key->text(), "101001");
  QTest::mouseClick(Listing->viewport(), Qt::LeftButton, {}, Listing->LineRect(0).center());
  EXPECT_EQ(Key->text(), "101001");
}

// The yardsticks by the name that fits both kinds of probing, with a tooltip
// that names the formula of the table's own: catches a tooltip set once for
// the first table, or one left on a caption or a value only.
TEST_F(PageWindow, IdealRowsNameTheFormulaOfTheTablesProbing) {
  EXPECT_EQ(Label("lblExpectedHit_"), "Ideal hit:");
  EXPECT_EQ(Label("lblExpectedMiss_"), "Ideal miss:");
  EXPECT_EQ(Find<QCheckBox>(W, "chkCompareUniform")->text(), "Compare with an ideal hash function");
  for (const int secondary : {0, 3, 0}) {
    SCOPED_TRACE(secondary);
    Find<QComboBox>(W, "lstSecondaryHashFunction")->setCurrentIndex(secondary);
    Create();
    for (const char *name : {"lblExpectedHit_", "lblExpectedHit", "lblExpectedMiss_",
                             "lblExpectedMiss"}) {
      const QString tip = Find<QLabel>(W, name)->toolTip();
      EXPECT_TRUE(tip.contains("what a perfectly random hash function gives")) << name;
      EXPECT_EQ(tip.contains("(Knuth)"), secondary == 0) << name;
      EXPECT_EQ(tip.contains("(uniform hashing)"), secondary != 0) << name;
    }
  }
}

TEST_F(PageWindow, DoubleHashingLinesAndTheDeletionRule) {
  Find<QComboBox>(W, "lstSecondaryHashFunction")->setCurrentIndex(3);  // "Simple"
  Create();
  EXPECT_EQ(Lines(Listing), EmptyLines(5, "*********************"));
  AddKey("101001");
  EXPECT_EQ(Lines(Listing)[1], "[  1]  101001 (  1:  4;  1)");
  EXPECT_EQ(Label("lblKeyHash"), "Key: 101001, Hashes:   1,  4");

  auto *deleteKey = Find<QPushButton>(W, "btnDeleteKey");
  auto *deleteEntries = Find<QToolButton>(W, "btnDeleteSelectedEntries");
  EXPECT_FALSE(deleteKey->isEnabled());  // "Pack" is selected
  EXPECT_FALSE(deleteEntries->isEnabled());
  Click(Find<QRadioButton>(W, "radMark"));
  EXPECT_FALSE(deleteKey->isEnabled());  // only from the next refresh on
  Click(Find<QPushButton>(W, "btnFindKey"));
  EXPECT_TRUE(deleteKey->isEnabled());
  EXPECT_TRUE(deleteEntries->isEnabled());
  Click(deleteKey);
  EXPECT_EQ(Lines(Listing)[1], "[  1] -------DELETED-------");
}

// The secondary list is off while quadratic probing is ticked, also after the
// refresh that enables the whole panel; either tick marks the settings changed.
TEST_F(PageWindow, QuadraticProbingLocksTheSecondaryList) {
  auto *quadratic = Find<QCheckBox>(W, "chkQuadraticProbing");
  auto *robin = Find<QCheckBox>(W, "chkRobinHood");
  auto *secondary = Find<QComboBox>(W, "lstSecondaryHashFunction");
  EXPECT_FALSE(quadratic->isChecked());
  EXPECT_FALSE(robin->isChecked());
  EXPECT_EQ(quadratic->text(), "Quadratic probing");
  EXPECT_EQ(robin->text(), "Robin Hood insertion");
  EXPECT_TRUE(secondary->isEnabled());
  secondary->setCurrentIndex(3);
  Click(quadratic);
  EXPECT_FALSE(secondary->isEnabled());
  EXPECT_FALSE(Label("lblSettingsChanged").isEmpty());
  Click(robin);
  Create();
  EXPECT_FALSE(secondary->isEnabled());
  EXPECT_TRUE(Label("lblSettingsChanged").isEmpty());
  AddKey("101001");
  EXPECT_EQ(Lines(Listing)[1], "[  1]  101001 (  1;  1)");  // the linear-probing line
  EXPECT_TRUE(Find<QLabel>(W, "lblOperation")->text().startsWith("Added"));
  Click(quadratic);
  EXPECT_TRUE(secondary->isEnabled());
  EXPECT_FALSE(Label("lblSettingsChanged").isEmpty());
}

TEST_F(PageWindow, TableErrorsInThePagesOwnBox) {
  AddKey("101001");
  struct Case {
    const char *Button;
    QString Key, Message;
  };
  const Case cases[] = {{"btnAddKey", "101001", "The key already exists."},
                        {"btnFindKey", "102001", "Item not found in table."},
                        {"btnDeleteKey", "102001", "Key not in table."}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Button);
    Fake.Errors.clear();
    TypeKey(c.Key);
    Click(Find<QPushButton>(W, c.Button));
    ASSERT_EQ(Fake.Errors.size(), 1u);
    EXPECT_EQ(Fake.Errors[0].Title, "Error");
    EXPECT_EQ(Fake.Errors[0].Text,
              "Exception thrown by OAHashTable. The error message is:\n\n" + c.Message + "\n");
    EXPECT_EQ(Label("lblItemCount"), "1");
    EXPECT_TRUE(SelectedListing().empty());
  }
}

TEST_F(PageWindow, AFailedCreationIsReportedAndTheOldTableStays) {
  AddKey("101001");
  auto *size = Find<QComboBox>(W, "lstInitialTableSize");
  size->setCurrentText("abc");
  Create();
  ASSERT_EQ(Fake.Errors.size(), 1u);
  EXPECT_EQ(Fake.Errors[0].Text, "'abc' is not a valid integer value");
  EXPECT_EQ(Lines(Listing)[1], "[  1]  101001 (  1;  1)");
  EXPECT_TRUE(size->isEnabled());
  AddKey("102001");
  EXPECT_EQ(Label("lblItemCount"), "2");

  size->setCurrentText("12");
  Create();
  EXPECT_EQ(Label("lblTableSize"), "13");
  EXPECT_EQ(Label("lblItemCount"), "0");
}

TEST_F(PageWindow, PaletteAddsAndTheSelectionAfterwards) {
  SelectPalette({"101001", "102001", "103001"});
  Click(Find<QToolButton>(W, "btnAddSelectedKeys"));
  EXPECT_EQ(Label("lblItemCount"), "3");
  EXPECT_TRUE(Palette->findItems("102001", Qt::MatchExactly).isEmpty());
  EXPECT_EQ(SelectedPalette(), QStringList{"104001"});
  EXPECT_TRUE(SelectedListing().empty());  // three keys: nothing highlighted

  // Enter adds the selected keys.
  Click(Find<QPushButton>(W, "btnClearTable"));
  SelectPalette({"101001", "102001"});
  Palette->setFocus();
  QTest::keyClick(Palette, Qt::Key_Return);
  EXPECT_EQ(Label("lblItemCount"), "2");
  EXPECT_EQ(SelectedPalette(), QStringList{"103001"});

  // A double click adds the one key under the pointer and highlights it.
  const QPoint at = Palette->visualItemRect(PaletteItem("103001")).center();
  QTest::mouseClick(Palette->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(Palette->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(Label("lblItemCount"), "3");
  EXPECT_EQ(SelectedListing(), std::vector<int>{3});
  EXPECT_EQ(SelectedPalette(), QStringList{"104001"});
}

TEST_F(PageWindow, HoverAndClickShowTheHashValues) {
  QTest::mouseMove(Palette->viewport(), Palette->visualItemRect(PaletteItem("102001")).center());
  EXPECT_EQ(Label("lblKeyHash"), "Key: 102001, Hash:   2");
  QTest::mouseClick(Palette->viewport(), Qt::LeftButton, {},
                    Palette->visualItemRect(PaletteItem("103001")).center());
  EXPECT_EQ(Label("lblKeyHash"), "Key: 103001, Hash:   3");
}

TEST_F(PageWindow, DeletedEntriesGoBackIntoThePalette) {
  SelectPalette({"101001", "110001", "103001"});
  Click(Find<QToolButton>(W, "btnAddSelectedKeys"));
  ASSERT_EQ(Lines(Listing)[1], "[  1]  101001 (  1;  1)");

  DoubleClickLine(1);
  EXPECT_EQ(Label("lblItemCount"), "2");
  EXPECT_EQ(Palette->item(0)->text(), "101001");
  EXPECT_EQ(Key->text(), "101001");  // the double click's first click

  DoubleClickLine(0);  // a placeholder: only the refresh
  EXPECT_EQ(Label("lblItemCount"), "2");

  // Delete with two key lines and one placeholder selected.
  const QStringList lines = Lines(Listing);
  Listing->ClearSelection();
  for (int i = 0; i < 5; ++i)
    if (lines[i].contains("110001") || lines[i].contains("103001") || i == 4)
      Listing->SelectLine(i);
  ASSERT_EQ(SelectedListing().size(), 3u);
  Listing->setFocus();
  QTest::keyClick(Listing, Qt::Key_Delete);
  EXPECT_EQ(Label("lblItemCount"), "0");
  EXPECT_EQ(PaletteTexts(), [] {
    QStringList all;
    for (const auto &k : page::PaletteKeys(false)) all << QString::fromStdString(k);
    return all;
  }());
}

// Create fills the palette afresh: all its keys in order, the first alone
// selected and current, the list at its top, whatever was done to it before.
TEST_F(PageWindow, CreationFillsThePaletteAfresh) {
  const std::vector<std::string> keys = page::PaletteKeys(false);
  QStringList fresh;
  for (const std::string &k : keys) fresh << QString::fromStdString(k);
  const struct {
    const char *Name;
    std::function<void()> Do;
  } cases[] = {
      {"untouched", [] {}},
      {"another key selected", [&] { SelectPalette({"105001"}); }},
      {"several selected", [&] { SelectPalette({"101001", "102001"}); }},
      {"current moved, none selected",
       [&] {
         Palette->clearSelection();
         Palette->setCurrentRow(7, QItemSelectionModel::NoUpdate);
       }},
      {"scrolled down", [&] { Palette->scrollToBottom(); }},
      {"keys added from it",
       [&] {
         SelectPalette({"102001", "103001"});
         Click(Find<QToolButton>(W, "btnAddSelectedKeys"));
       }},
      {"an item's text changed", [&] { Palette->item(3)->setText("x"); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    c.Do();
    Create();
    EXPECT_EQ(PaletteTexts(), fresh);
    ASSERT_EQ(Palette->count(), static_cast<int>(keys.size()));
    PageViewAdapter view(TablePageTestAccess::Widgets(W.Table()));
    for (std::size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(view.PaletteText(i), keys[i]);
    EXPECT_EQ(SelectedPalette(), QStringList{"101001"});
    EXPECT_EQ(Palette->currentRow(), 0);
    EXPECT_EQ(Palette->verticalScrollBar()->value(), 0);
  }
}

// Every key comes back from the palette byte for byte, also those its text
// cannot give back: filled in, or put back one at a time.
TEST_F(PageWindow, PaletteKeysComeBackByteForByte) {
  const std::vector<std::string> keys = {"101001",
                                         "\xc3\xa9t\xc3\xa9",         // valid UTF-8
                                         "\xff\xfe",                    // not UTF-8
                                         "\xef\xbb\xbf" "ab",          // a leading byte-order mark
                                         std::string("a\0b", 3),       // a zero byte
                                         "\xed\xa0\x80"};              // a lone surrogate
  PageViewAdapter view(TablePageTestAccess::Widgets(W.Table()));
  view.SetPalette(keys);
  ASSERT_EQ(view.PaletteCount(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(view.PaletteText(i), keys[i]);
  }
  // The palette sorts the keys put back.
  view.SetPalette({});
  for (std::size_t i = 0; i < keys.size(); ++i) view.InsertPaletteItem(i, keys[i]);
  std::multiset<std::string> back;
  for (std::size_t i = 0; i < view.PaletteCount(); ++i) back.insert(view.PaletteText(i));
  EXPECT_EQ(back, std::multiset<std::string>(keys.begin(), keys.end()));
}

// The colours a line is painted in, apart from the background.
QSet<QRgb> InksOfLine(SlotListView *view, const QImage &shot, int line, QRgb background) {
  QSet<QRgb> inks;
  const QRect r = view->LineRect(line);
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (shot.pixel(x, y) != background) inks.insert(shot.pixel(x, y));
  return inks;
}

TEST_F(PageWindow, ColoursFollowTheProbesOfEachLine) {
  // "Constant (1)" lines the keys up on slots 1, 2, 3, 4 with probes 1 to 4.
  Find<QComboBox>(W, "lstPrimaryHashFunction")->setCurrentIndex(0);
  Find<QComboBox>(W, "lstInitialTableSize")->setCurrentText("11");
  Click(Find<QRadioButton>(W, "radMark"));
  Create();
  Highlight->setChecked(false);
  for (const char *k : {"a", "b", "c", "d", "e"}) AddKey(k);
  TypeKey("e");
  Click(Find<QPushButton>(W, "btnDeleteKey"));
  Find<QCheckBox>(W, "chkOwnerDraw")->setChecked(true);
  QFont plain = Listing->font();
  plain.setStyleStrategy(QFont::NoAntialias);  // only exact ink colours on the glyphs
  Listing->setFont(plain);
  Listing->SelectLine(6);
  Listing->clearFocus();        // no focus frame in the picture
  Listing->SetFramedLines({});  // nor the last probe path's frames over lines 1 to 5

  const QImage shot = Listing->viewport()->grab().toImage();
  const QRgb base = Listing->palette().color(QPalette::Active, QPalette::Base).rgb();
  const QRgb highlight = Listing->palette().color(QPalette::Active, QPalette::Highlight).rgb();
  struct Case {
    int Line;
    QRgb Background, Ink;
  };
  const Case cases[] = {
      {1, base, qRgb(0, 0, 0)},   {2, base, qRgb(0, 0, 255)},
      {3, base, qRgb(255, 0, 0)}, {4, base, qRgb(128, 128, 128)},
      {5, base, qRgb(0, 0, 0)},  // "-----DELETED-----"
      {0, base, qRgb(0, 0, 0)},   {6, highlight, qRgb(255, 255, 255)},
  };
  ASSERT_EQ(Lines(Listing)[5], "[  5] -----DELETED-----");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Line);
    EXPECT_EQ(shot.pixel(Listing->LineRect(c.Line).topRight()), c.Background);
    EXPECT_EQ(InksOfLine(Listing, shot, c.Line, c.Background), QSet<QRgb>{c.Ink});
  }

  // Unticked, the same texts in the list's own drawing.
  Find<QCheckBox>(W, "chkOwnerDraw")->setChecked(false);
  EXPECT_FALSE(Listing->OwnerDraw());
  EXPECT_EQ(Lines(Listing)[2], "[  2]       b (  1;  2)");
}

TEST_F(PageWindow, ALargeTableHighlightsAFarKeyAndScrollsToIt) {
  Find<QComboBox>(W, "lstInitialTableSize")->setCurrentText("100003");
  Create();
  const QString far(31, QChar('z'));  // slot 3782 of "Simple"
  AddKey(far);
  ASSERT_EQ(SelectedListing(), std::vector<int>{3782});
  EXPECT_TRUE(Listing->viewport()->rect().contains(Listing->LineRect(3782)));
  EXPECT_EQ(Lines(Listing)[3782], "[3782] " + far + " (3782;  1)");
}

TEST_F(PageWindow, ADumpedTableIsListedInTheDumpFormatsUntilTheNextRefresh) {
  auto table = std::make_unique<PageTable>(
      OAHTSettings<char *>(5, &SimpleHash, &SimpleHash, 1.0, 2.0, DeletionPolicy::Pack, nullptr));
  char data[] = "101001";
  table->Insert(data, data);
  W.Table().Page.EmptySlotText = "*****************";  // the test's width with a secondary function
  W.Table().DumpTable(std::move(table), &SimpleHash, &SimpleHash);
  EXPECT_EQ(Lines(Listing).mid(0, 2),
            QStringList({"[  0] *****************", "[  1]  101001 (  1:  4)"}));
  EXPECT_EQ(Statistics(), QStringList({"1", "1.000", "0", "5", "1", "0.200"}));

  AddKey("102001");  // the page works on the handed-over table, in its own formats
  EXPECT_EQ(Lines(Listing)[1], "[  1]  101001 (  1:  4;  1)");
  EXPECT_EQ(Label("lblItemCount"), "2");
}

// Clicks that arrive while an operation lets the window process events: the
// operation must go on with whatever table is current afterwards.
TEST_F(PageWindow, ClicksDuringTheEventsOfAnOperation) {
  auto *create = Find<QPushButton>(W, "btnCreateHashTable");
  auto *clear = Find<QPushButton>(W, "btnClearTable");
  auto *addKeys = Find<QToolButton>(W, "btnAddSelectedKeys");
  struct Case {
    const char *Name;
    std::function<void()> Queue;
  };
  const Case cases[] = {
      {"create",
       [&] { QMetaObject::invokeMethod(create, &QAbstractButton::click, Qt::QueuedConnection); }},
      {"clear",
       [&] { QMetaObject::invokeMethod(clear, &QAbstractButton::click, Qt::QueuedConnection); }},
      {"second add keys",
       [&] {
         QMetaObject::invokeMethod(
             &W,
             [&] {
               Palette->clearSelection();
               Palette->item(0)->setSelected(true);
               Palette->item(1)->setSelected(true);
               addKeys->click();
             },
             Qt::QueuedConnection);
       }},
      {"adoption",
       [&] {
         QMetaObject::invokeMethod(
             &W,
             [&] {
               auto t = std::make_unique<PageTable>(OAHTSettings<char *>(
                   3, &FNVHash, nullptr, 1.0, 2.0, DeletionPolicy::Pack, nullptr));
               W.Table().DumpTable(std::move(t), &FNVHash, nullptr);
             },
             Qt::QueuedConnection);
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Find<QComboBox>(W, "lstInitialTableSize")->setCurrentText("101");
    Create();
    Find<QComboBox>(W, "lstInitialTableSize")->setCurrentText("5");
    AddKey("120001");
    const std::vector<std::function<void()>> operations = {
        [&] { AddKey("199001"); },
        [&] {
          SelectPalette({"130001"});
          addKeys->click();
        },
        [&] {
          Listing->ClearSelection();
          if (auto slot = page::SlotOfKey(W.Table().Page, "120001"))
            Listing->SelectLine(static_cast<int>(*slot));
          Find<QToolButton>(W, "btnDeleteSelectedEntries")->click();
        },
        [&] {
          TypeKey("120001");
          Find<QPushButton>(W, "btnFindKey")->click();
        },
    };
    for (const auto &operation : operations) {
      c.Queue();
      operation();
      QApplication::processEvents();
      const int lines = Listing->LineCount();
      EXPECT_EQ(static_cast<std::size_t>(lines), page::ListingLineCount(W.Table().Page));
      for (int line : Listing->SelectedLines()) {
        EXPECT_LT(line, lines);
        EXPECT_TRUE(page::KeyOfLine(W.Table().Page, static_cast<std::size_t>(line)).has_value());
      }
    }
    // A key gone with its table is the page's own error; nothing escapes to the general report.
    for (const auto &e : Fake.Errors) EXPECT_EQ(e.Title, "Error") << e.Text.toStdString();
    Fake.Errors.clear();
  }
}

}  // namespace

namespace {

// Slots named by a probe path text (short paths: every slot is shown).
int SlotsOnPath(const QString &text) {
  if (text.isEmpty()) return 0;
  return static_cast<int>(text.count(QString::fromUtf8("\u2192"))) + 1;
}

// The path names as many slots as the operation added to "Probes:", failed
// operations included, and the listing frames exactly those lines. Catches a
// path read after the operation (an Add over a deleted slot stops earlier), or
// one left from the operation before.
TEST_F(PageWindow, ProbePathCountsWhatProbesGained) {
  Find<QRadioButton>(W, "radMark")->setChecked(true);
  Create();
  EXPECT_EQ(Label("lblProbePath"), "");
  EXPECT_EQ(Label("lblSearchCost"), QString::fromUtf8("\u2013"));
  EXPECT_EQ(Label("lblExpectedHit"), "1.00");
  struct Step {
    const char *Button;
    QString Key;
  };
  const Step steps[] = {{"btnAddKey", "101001"},    {"btnAddKey", "110001"},
                        {"btnFindKey", "110001"},   {"btnFindKey", "102001"},
                        {"btnDeleteKey", "101001"}, {"btnAddKey", "110001"},
                        {"btnAddKey", "100011"}};
  for (const Step &s : steps) {
    SCOPED_TRACE(std::string(s.Button) + " " + s.Key.toStdString());
    const int before = Label("lblProbes").toInt();
    TypeKey(s.Key);
    Click(Find<QPushButton>(W, s.Button));
    const QString path = Label("lblProbePath");
    EXPECT_TRUE(path.startsWith("Probe path: "));
    EXPECT_EQ(SlotsOnPath(path), Label("lblProbes").toInt() - before);
    const auto &examined = W.Table().Page.LastProbePath;
    EXPECT_EQ(static_cast<int>(examined.size()), SlotsOnPath(path));
    for (const std::uint32_t slot : examined) {
      EXPECT_TRUE(Listing->IsFramed(static_cast<int>(slot)));
      EXPECT_TRUE(Find<SlotMapView>(W, "imgSlotMap")->IsMarked(slot));  // a cell per slot here
    }
  }
  // 100011 hashes home to 1 like the others: the Deleted slot 1, 110001, the empty end.
  EXPECT_EQ(Label("lblProbePath"), QString::fromUtf8("Probe path: 1 \u2192 2 \u2192 3"));
  Click(Find<QPushButton>(W, "btnClearTable"));
  EXPECT_EQ(Label("lblProbePath"), "");
  EXPECT_FALSE(Listing->IsFramed(1));
}

}  // namespace

namespace {

QRgb Rgb(const page::Rgb &C) { return qRgb(C.R, C.G, C.B); }

// The map as a person sees it: the cell colours the band draws.
class SlotMapWindow : public PageWindow {
 protected:
  void SetUp() override {
    PageWindow::SetUp();
    Map = Find<SlotMapView>(W, "imgSlotMap");
  }
  QRgb Cell(std::uint32_t Index) { return Map->CellColour(Index); }
  QPoint CentreOf(std::uint32_t Cell) {
    const page::CellRect r = W.Table().Page.Map.RectOf(Cell);
    return {r.X + r.Width / 2, r.Y + r.Height / 2};
  }
  SlotMapView *Map = nullptr;
};

// A band above the listing, as wide as it and at least 32 pixels high, while
// the listing keeps most of the page.
TEST_F(SlotMapWindow, ABandAboveTheListing) {
  EXPECT_EQ(Map->width(), Listing->width());
  EXPECT_GE(Map->height(), 32);
  EXPECT_LT(Map->geometry().bottom(), Listing->geometry().top());
  EXPECT_GT(Listing->height(), 4 * Map->height());
  EXPECT_EQ(W.Table().Page.Map.CellCount(), 5u);  // the start-up table: five cells
}

// Every kind of operation reaches the band: a key operation redraws its cells,
// anything else the whole map. Catches a widget left on the old picture.
TEST_F(SlotMapWindow, TheBandFollowsEveryOperation) {
  const page::MapInks inks;
  const QRgb empty = Listing->palette().color(QPalette::Active, QPalette::Base).rgb();
  Click(Ui.radMark);
  Create();
  EXPECT_EQ(Cell(1), empty);
  AddKey("101001");  // "Simple": home 1
  EXPECT_EQ(Cell(1), Rgb(inks.Probes[0]));
  AddKey("110001");  // home 1 too: two probes, slot 2
  EXPECT_EQ(Cell(2), Rgb(inks.Probes[1]));
  TypeKey("101001");
  Click(Ui.btnDeleteKey);
  EXPECT_EQ(Cell(1), Rgb(inks.Deleted));
  Click(Ui.btnClearTable);
  EXPECT_EQ(Cell(2), empty);

  SelectPalette({"101001"});
  Click(Ui.btnAddSelectedKeys);
  EXPECT_EQ(Cell(1), Rgb(inks.Probes[0]));
  Listing->ClearSelection();
  Listing->SelectLine(1);
  Click(Ui.btnDeleteSelectedEntries);
  EXPECT_EQ(Cell(1), Rgb(inks.Deleted));  // under Mark

  auto table = std::make_unique<PageTable>(
      OAHTSettings<char *>(11, &SimpleHash, nullptr, 1.0, 2.0, DeletionPolicy::Pack, nullptr));
  char key[] = "101001";
  table->Insert(key, nullptr);
  W.Table().DumpTable(std::move(table), &SimpleHash, nullptr);
  EXPECT_EQ(W.Table().Page.Map.CellCount(), 11u);
  const auto slot = page::SlotOfKey(W.Table().Page, "101001");
  ASSERT_TRUE(slot.has_value());
  EXPECT_EQ(Cell(static_cast<std::uint32_t>(*slot)), Rgb(inks.Probes[0]));
}

// A click on the map scrolls the listing to the cell's slot and makes its line
// current; a drag keeps it following. The selection stays as it was.
TEST_F(SlotMapWindow, ClickAndDragScrollTheListing) {
  Ui.lstInitialTableSize->setCurrentText("100003");
  Create();
  const page::SlotMap &map = W.Table().Page.Map;
  ASSERT_GT(map.CellCount(), 1000u);
  Listing->SelectLine(0);
  const std::uint32_t far = map.CellCount() - 2;
  QTest::mouseClick(Map, Qt::LeftButton, {}, CentreOf(far));
  const int slot = static_cast<int>(map.FirstSlot(far));
  EXPECT_EQ(Listing->CurrentLine(), slot);
  EXPECT_TRUE(Listing->viewport()->rect().contains(Listing->LineRect(slot)));
  EXPECT_EQ(SelectedListing(), std::vector<int>{0});

  const std::uint32_t from = map.CellCount() / 4, to = map.CellCount() / 2;
  QTest::mousePress(Map, Qt::LeftButton, {}, CentreOf(from));
  EXPECT_EQ(Listing->CurrentLine(), static_cast<int>(map.FirstSlot(from)));
  QTest::mouseMove(Map, CentreOf(to));
  QTest::mouseRelease(Map, Qt::LeftButton, {}, CentreOf(to));
  EXPECT_EQ(Listing->CurrentLine(), static_cast<int>(map.FirstSlot(to)));
  const auto [first, last] = Listing->ShownLines();
  EXPECT_LE(first, static_cast<int>(map.FirstSlot(to)));
  EXPECT_GE(last, static_cast<int>(map.FirstSlot(to)));
}

// The walk along a probe path frames one examined line after another, each
// scrolled into view; a click, a key press or the next operation ends it at
// once with the operation's final state (all the path framed, the listing
// where the operation left it).
TEST_F(SlotMapWindow, AClickAKeyOrAnOperationEndsTheWalk) {
  Ui.lstPrimaryHashFunction->setCurrentIndex(0);  // "Constant (1)": every key from slot 1 on
  Ui.lstInitialTableSize->setCurrentText("1009");
  Create();
  QStringList keys;
  for (int i = 0; i < 300; ++i) keys << Palette->item(i)->text();
  SelectPalette(keys);
  Click(Ui.btnAddSelectedKeys);
  auto *animate = Find<QCheckBox>(W, "chkAnimateProbes");
  EXPECT_FALSE(animate->isChecked());
  EXPECT_EQ(animate->text(), "Animate probes");
  animate->setChecked(true);

  const std::vector<std::function<void()>> enders = {
      [&] {
        QTest::mouseClick(Listing->viewport(), Qt::LeftButton, {}, {5, 5});
      },
      [&] { QTest::keyClick(Key, Qt::Key_End); },
      [&] {  // the operation alone, no click; unticked, so that no new walk starts
        animate->setChecked(false);
        W.Table().btnFindKeyClick();
        animate->setChecked(true);
      },
  };
  for (std::size_t i = 0; i < enders.size(); ++i) {
    SCOPED_TRACE(i);
    TypeKey(keys.last());  // slot 300, found after 300 probes
    Click(Ui.btnFindKey);
    ASSERT_TRUE(TablePageTestAccess::Animating(W.Table()));
    // The walk starts at slot 1, far to the left of the found key's line.
    EXPECT_TRUE(Listing->IsFramed(1));
    EXPECT_FALSE(Listing->IsFramed(300));
    EXPECT_TRUE(Listing->viewport()->rect().contains(Listing->LineRect(1)));
    EXPECT_FALSE(Listing->viewport()->rect().intersects(Listing->LineRect(300)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Listing->IsFramed(2); }, 30000));
    EXPECT_FALSE(Listing->IsFramed(1));

    enders[i]();
    EXPECT_FALSE(TablePageTestAccess::Animating(W.Table()));
    for (int slot : {1, 150, 300}) EXPECT_TRUE(Listing->IsFramed(slot)) << slot;
    EXPECT_TRUE(Listing->viewport()->rect().contains(Listing->LineRect(300)));
  }
  EXPECT_TRUE(Fake.Errors.empty());
}

}  // namespace
