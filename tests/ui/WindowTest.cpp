// The window: its controls and start values, its pages, the wiring of every
// event to its handler, the general error report and the display settings.

#include "tests/ui/UiTestSupport.h"

#include "core/OAHashTable.h"
#include "ui/ReferenceTexts.h"
#include "ui/TablePage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyleOptionSpinBox>
#include <QSvgRenderer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A window on screen whose first activation has run.
class ShownWindow : public WithFakeDialogs {
 protected:
  // The final processEvents lets work queued by showing the window run before the test body
  // starts. No trace hook is installed yet, so start-up handlers leave no names in Traced. A
  // failed assertion here makes GoogleTest skip the test body.
  void SetUp() override {
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    QApplication::processEvents();
  }
  // Starts a fresh recording: it empties the list and replaces whatever hook was installed before,
  // including one a test set up to throw. Tests call it right before the action of interest, so
  // that names from their preparation do not count.
  void TraceAll() {
    Traced.clear();
    Window.HandlerTrace = [this](const char *name) { Traced.emplace_back(name); };
  }
  // Compares whole names, so a handler whose name merely begins with the wanted one does not
  // match. It says nothing about how often the handler ran; tests that need this count in Traced
  // themselves.
  bool WasTraced(const std::string &name) const {
    return std::find(Traced.begin(), Traced.end(), name) != Traced.end();
  }
  // Window must stay above Ui: members are built in the order of declaration, and Ui is
  // constructed from the finished window.
  TOAHashMain Window;
  WindowControls Ui{Window};
  std::vector<std::string> Traced;
};

// The text a control shows as its caption, or its value for the edits.
QString Caption(QObject *object) {
  // The casts are tried in order and the first match answers. QAbstractButton covers push buttons,
  // tool buttons, check boxes and radio buttons in one step. Captions keep their "&" mark, so the
  // expected strings must contain it too.
  if (auto *b = qobject_cast<QAbstractButton *>(object)) return b->text();
  if (auto *l = qobject_cast<QLabel *>(object)) return l->text();
  if (auto *g = qobject_cast<QGroupBox *>(object)) return g->title();
  if (auto *e = qobject_cast<QLineEdit *>(object)) return e->text();
  if (auto *c = qobject_cast<QComboBox *>(object)) return c->currentText();
  // The value is turned into a number here instead of reading the box's text, so a prefix or
  // suffix would not show up. Any class without a branch yields an empty string.
  if (auto *s = qobject_cast<QSpinBox *>(object)) return QString::number(s->value());
  return {};
}

}  // namespace

// --- Controls ----------------------------------------------------------------

TEST_F(ShownWindow, EveryControlHasItsKindCaptionStartValueAndState) {
  TOAHashMain &window = Window;
  struct Case {
    const char *Name;
    const char *Class;
    const char *Caption;  // nullptr: not checked (written by the page)
    int Checked;          // -1: not a check box or radio button
    bool Enabled;
  };
  // In the caption column nullptr skips the check, while "" demands an empty text, as for
  // ledtKeysFilename and barStatus. A control with a spinner has two rows, one for the edit and
  // one for the spin box around the same value, such as "10" for edtFontSize and spnFontSize.
  const Case cases[] = {
      {"barToolBar", "QToolBar", nullptr, -1, true},
      {"btnAddSelectedKeys", "QToolButton", "Add keys", -1, true},
      {"btnDeleteSelectedEntries", "QToolButton", "Delete entries", -1, true},
      {"pnlColumns", "QFrame", nullptr, -1, true},
      {"lblColumns", "QLabel", "Columns: ", -1, true},
      {"edtDisplayColumns", "QLineEdit", "3", -1, true},
      {"spnDisplayColumns", "QSpinBox", "3", -1, true},
      {"chkHighlightKey", "QCheckBox", "Highlight new key in table", 1, true},
      {"chkOwnerDraw", "QCheckBox", "Colors (experimental)", 0, true},
      {"chkUseSequentialKeys", "QCheckBox", "Sequential keys", 0, true},
      {"pnlFontSize", "QFrame", nullptr, -1, true},
      {"Label7", "QLabel", "Font size:", -1, true},
      {"edtFontSize", "QLineEdit", "10", -1, true},
      {"spnFontSize", "QSpinBox", "10", -1, true},
      {"chkBold", "QCheckBox", "Bold", 0, true},
      {"chkModernHashFunctions", "QCheckBox", "Modern hash functions", 0, true},
      {"pgeMain", "QTabWidget", nullptr, -1, true},
      {"pnlLeft", "QFrame", nullptr, -1, true},
      {"lblKeyHash", "QLabel", nullptr, -1, true},
      {"lblInitialTableSize", "QLabel", "&Initial table size:", -1, true},
      {"lstInitialTableSize", "QComboBox", "5", -1, true},
      {"lblMaxLoadFactor", "QLabel", "Max load &factor:", -1, true},
      {"lstMaxLoadFactor", "QComboBox", "0.750", -1, true},
      {"lblGrowthFactor", "QLabel", "Gro&wth factor:", -1, true},
      {"lstGrowthFactor", "QComboBox", "2.00", -1, true},
      {"grpDeletionPolicy", "QGroupBox", "Deletion Policy", -1, true},
      {"radMark", "QRadioButton", "Mark", 0, true},
      {"radPack", "QRadioButton", "Pack", 1, true},
      {"lblPrimaryHashFunction", "QLabel", "&Primary hash function", -1, true},
      {"lstPrimaryHashFunction", "QComboBox", "Simple", -1, true},
      {"lblSecondaryHashFunction", "QLabel", "&Secondary hash function", -1, true},
      {"lstSecondaryHashFunction", "QComboBox", "None (Linear probing)", -1, true},
      {"btnCreateHashTable", "QPushButton", "&Create hash table", -1, true},
      {"btnClearTable", "QPushButton", "Clear &table", -1, true},
      {"edtAddDeleteKey", "QLineEdit", "101001", -1, true},
      {"btnAddKey", "QPushButton", "Add &key", -1, true},
      {"btnDeleteKey", "QPushButton", "&Delete key", -1, true},
      {"btnFindKey", "QPushButton", "Find ke&y", -1, true},
      {"pnlStatistics", "QFrame", nullptr, -1, true},
      {"lblProbes_", "QLabel", "Probes:", -1, true},
      {"lblAveProbes_", "QLabel", "Ave probes:", -1, true},
      {"lblExpansions_", "QLabel", "Expansions:", -1, true},
      {"lblTableSize_", "QLabel", "Table size:", -1, true},
      {"lblItemCount_", "QLabel", "Item count:", -1, true},
      {"lblLoadFactor_", "QLabel", "Load factor:", -1, true},
      {"lblProbes", "QLabel", nullptr, -1, true},
      {"lblAveProbes", "QLabel", nullptr, -1, true},
      {"lblExpansions", "QLabel", nullptr, -1, true},
      {"lblTableSize", "QLabel", nullptr, -1, true},
      {"lblItemCount", "QLabel", nullptr, -1, true},
      {"lblLoadFactor", "QLabel", nullptr, -1, true},
      {"lstKeys", "QListWidget", nullptr, -1, true},
      {"pnlHashTable", "QFrame", nullptr, -1, true},
      {"barLoadFactor", "QProgressBar", nullptr, -1, true},
      {"lstHashTable", "SlotListView", nullptr, -1, true},
      {"pnlPerfLeft", "QFrame", nullptr, -1, true},
      {"Label1", "QLabel", "&Hash functions", -1, true},
      {"lstPerfHashFunctions", "QListWidget", nullptr, -1, true},
      {"btnSelectAll", "QPushButton", "Select all", -1, true},
      {"btnClearAll", "QPushButton", "Clear all", -1, true},
      {"grpPerformance", "QGroupBox", "Hash function performance test", -1, true},
      {"Label2", "QLabel", "&Key length", -1, true},
      {"lstKeyLength", "QComboBox", "256", -1, true},
      {"Label3", "QLabel", "&Iterations", -1, true},
      {"lstIterations", "QComboBox", "100000", -1, true},
      {"btnStartPerformanceTest", "QPushButton", "Start", -1, true},
      {"chkDetailedTiming", "QCheckBox", "Detailed timing", 0, true},
      {"btnSweepKeyLengths", "QPushButton", "Sweep key lengths", -1, true},
      {"grpDistribution", "QGroupBox", "Hash function distribution test", -1, true},
      {"Label4", "QLabel", "&Max load factor:", -1, true},
      {"lstPerfMaxLoadFactor", "QComboBox", "0.500", -1, true},
      {"btnStartDistributionTest", "QPushButton", "Start", -1, true},
      {"Label5", "QLabel", "&Secondary hash function", -1, true},
      {"lstPerfSecondaryHashFunction", "QComboBox", "None (Linear probing)", -1, true},
      {"ledtKeysFilenameLabel", "QLabel", "&File (containing keys)", -1, true},
      {"ledtKeysFilename", "QLineEdit", "", -1, true},
      {"btnLoadFile", "QPushButton", "...", -1, true},
      {"Label6", "QLabel", "Max keys to &use", -1, true},
      {"lstMaxKeys", "QComboBox", "10000000", -1, true},
      {"chkSkipDuplicates", "QCheckBox", "Skip duplicate keys", 0, true},
      {"chkDumpTable", "QCheckBox", "Dump table (debugging)", 0, true},
      {"chkShowDistributions", "QCheckBox", "Show distributions", 0, true},
      {"chkIncludePercentages", "QCheckBox", "Include percentages", 0, false},
      {"chkShowProbeNumber", "QCheckBox", "Show probe number", 0, false},
      {"grpQuality", "QGroupBox", "Hash function quality test", -1, true},
      {"lblKeySet", "QLabel", "Ke&y set:", -1, true},
      {"lstKeySet", "QComboBox", "Numbers", -1, true},
      {"lblSamples", "QLabel", "&Avalanche samples:", -1, true},
      {"lstSamples", "QComboBox", "10000", -1, true},
      {"btnStartQualityTest", "QPushButton", "Start", -1, true},
      {"pnlResults", "QFrame", nullptr, -1, true},
      {"mmoResults", "QPlainTextEdit", nullptr, -1, true},
      {"pnlResultsBottom", "QFrame", nullptr, -1, true},
      {"btnClearResults", "QPushButton", "C&lear output", -1, true},
      {"btnFont", "QPushButton", "Font...", -1, true},
      {"chkWordWrap", "QCheckBox", "Wrap text", 0, true},
      {"chkClearBetween", "QCheckBox", "Clear before each run", 0, true},
      {"mmoHashFunctions", "QPlainTextEdit", nullptr, -1, true},
      {"mmoInformation", "QPlainTextEdit", nullptr, -1, true},
      {"mmoToDo", "QPlainTextEdit", nullptr, -1, true},
      {"pnlTop", "QFrame", nullptr, -1, true},
      {"mmoProbeCounts", "QPlainTextEdit", nullptr, -1, true},
      {"barStatus", "QStatusBar", "", -1, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // The search goes through all descendants by object name, so the table needs no knowledge of
    // which panel or page holds a control.
    auto *widget = window.findChild<QWidget *>(QLatin1String(c.Name));
    // Fatal, because the lines below dereference the pointer. It ends the whole test, so rows
    // after a missing control are not checked in that run.
    ASSERT_NE(widget, nullptr);
    // inherits accepts subclasses as well, so a control may be of a class derived from the one in
    // the table. On failure the real class name is printed.
    EXPECT_TRUE(widget->inherits(c.Class)) << widget->metaObject()->className();
    if (c.Caption != nullptr) {
      // The status bar needs its own branch because Caption has none for it. Caption would return
      // an empty string, which equals the expected "" whatever message the bar was showing.
      if (auto *bar = qobject_cast<QStatusBar *>(widget)) {
        EXPECT_EQ(bar->currentMessage(), QString::fromUtf8(c.Caption));
      } else {
        EXPECT_EQ(Caption(widget), QString::fromUtf8(c.Caption));
      }
    }
    // Rows with -1 skip this block. For the others 1 means ticked and 0 means not ticked, so
    // radPack with 1 and radMark with 0 together fix the policy the window starts with.
    if (c.Checked >= 0) {
      auto *button = qobject_cast<QAbstractButton *>(widget);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->isChecked(), c.Checked == 1);
    }
    // The control's own flag; a disabled parent (the hidden page) does not count.
    EXPECT_EQ(!widget->testAttribute(Qt::WA_ForceDisabled), c.Enabled);
  }
}

TEST(WindowControls, ToolBarHoldsItsItemsLeftToRight) {
  TOAHashMain window;
  const WindowControls ui(window);
  QStringList names;
  for (QAction *action : ui.barToolBar->actions()) {
    QWidget *widget = ui.barToolBar->widgetForAction(action);
    // A separator is named through its action. The other entries are widgets placed in the bar, so
    // their names come from the widget that belongs to the action.
    names << (action->isSeparator() ? action->objectName() : widget->objectName());
  }
  // Only direct entries of the bar appear here. The column and font size controls sit inside
  // pnlColumns and pnlFontSize, so each group counts as one item.
  EXPECT_EQ(names, QStringList({"btnSeparator1", "btnAddSelectedKeys", "btnSeparator2",
                                "btnDeleteSelectedEntries", "pnlColumns", "chkHighlightKey",
                                "chkOwnerDraw", "chkUseSequentialKeys", "pnlFontSize", "chkBold",
                                "chkModernHashFunctions"}));
  EXPECT_EQ(ui.btnAddSelectedKeys->toolButtonStyle(), Qt::ToolButtonTextOnly);
  EXPECT_TRUE(ui.btnAddSelectedKeys->icon().isNull());
}

TEST(WindowControls, ListsHoldTheirItemsAndStartSelections) {
  TOAHashMain window;
  const WindowControls ui(window);
  // The order matters as much as the names: the lists below are cut from this one by position.
  // Index 0 is the entry for no second function, and index 3 is "Simple".
  const QStringList catalogue = {"None (Linear probing)",
                                 "Constant (1)",
                                 "Reflexive",
                                 "Simple",
                                 "RS",
                                 "RS (Fast)",
                                 "Universal",
                                 "Universal (Fast)",
                                 "PJW",
                                 "DJB1",
                                 "DJB2",
                                 "Knuth",
                                 "K&R",
                                 "FNV",
                                 "Super Fast",
                                 "STLPort"};
  const QStringList loadFactors = {"0.100", "0.200", "0.250", "0.333", "0.400", "0.500",
                                   "0.667", "0.750", "0.800", "0.850", "0.900", "0.950"};
  struct Case {
    QComboBox *Box;
    QStringList Items;
    // Zero-based index into Items. For lstMaxLoadFactor 7 is "0.750"; for lstPerfMaxLoadFactor,
    // which has the same items, 5 is "0.500".
    int Selected;
    bool Editable;
  };
  // The primary list leaves out "None (Linear probing)", hence mid(1). This shifts the indices by
  // one: its start selection 2 is "Simple", which is index 3 in the full catalogue.
  const Case cases[] = {
      {ui.lstInitialTableSize,
       {"5", "7", "11", "13", "17", "47", "79", "101", "251", "503", "1009", "1657", "2027"},
       0,
       true},
      {ui.lstMaxLoadFactor, loadFactors, 7, true},
      {ui.lstGrowthFactor,
       {"1.10", "1.25", "1.33", "1.50", "1.67", "1.75", "2.00", "3.00"},
       6,
       true},
      {ui.lstPrimaryHashFunction, catalogue.mid(1), 2, false},
      {ui.lstSecondaryHashFunction, catalogue, 0, false},
      {ui.lstPerfSecondaryHashFunction, catalogue, 0, false},
      {ui.lstPerfMaxLoadFactor, loadFactors, 5, true},
      {ui.lstKeyLength,
       {"8", "16", "32", "64", "128", "256", "512", "1024", "2048", "4096", "8192", "16384",
        "32768"},
       5,
       true},
      {ui.lstIterations, {"1000", "10000", "100000", "1000000", "10000000"}, 2, true},
      {ui.lstMaxKeys, {"100", "1000", "10000", "100000", "1000000", "10000000"}, 5, true},
      {ui.lstKeySet,
       {"Keys file", "Numbers", "Shared prefix", "Two bytes", "Sparse", "Random"},
       1,
       false},
      {ui.lstSamples, {"1000", "10000", "100000"}, 1, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Box->objectName().toStdString());
    QStringList items;
    for (int i = 0; i < c.Box->count(); ++i) items << c.Box->itemText(i);
    EXPECT_EQ(items, c.Items);
    EXPECT_EQ(c.Box->currentIndex(), c.Selected);
    EXPECT_EQ(c.Box->isEditable(), c.Editable);
    // The popup height is the same for all of these boxes, so the 16 entries of the catalogue fit
    // without scrolling.
    EXPECT_EQ(c.Box->maxVisibleItems(), 20);
  }

  // The check list offers "Simple" to "STLPort", nothing ticked.
  QStringList offered;
  for (int i = 0; i < ui.lstPerfHashFunctions->count(); ++i) {
    QListWidgetItem *item = ui.lstPerfHashFunctions->item(i);
    offered << item->text();
    // The flag is checked as well as the state, since without it the user could not tick the item.
    EXPECT_TRUE(item->flags().testFlag(Qt::ItemIsUserCheckable));
    EXPECT_EQ(item->checkState(), Qt::Unchecked);
  }
  // mid(3) drops "None (Linear probing)", "Constant (1)" and "Reflexive", which leaves 13
  // functions to test.
  EXPECT_EQ(offered, catalogue.mid(3));
}

// An error box read its text as rich text: "<b>BIG</b>" typed as the initial
// size showed in bold, and a "<" could swallow the rest of the message.
TEST(WindowControls, ErrorBoxesShowTheirTextAsTyped) {
  // The sample holds a complete tag, a bare "&" and an unclosed "<", three things a rich text
  // reader would treat as markup instead of showing.
  const QString typed = QStringLiteral("'<b>BIG</b> & <i' is not a valid integer value");
  const std::unique_ptr<QMessageBox> box = ErrorBox(nullptr, QStringLiteral("Error"), typed);
  // The format is the check that counts. text() gives back the string that was set whichever way
  // the box would draw it, so comparing the text alone would not notice rich text.
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  EXPECT_EQ(box->text(), typed);
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
}

TEST(WindowControls, TypedComboTextStaysAsTyped) {
  // Typing must neither complete to an item ("1" -> "11") nor add an item.
  TOAHashMain window;
  const WindowControls ui(window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QComboBox *box = ui.lstInitialTableSize;
  // The start value "5" is selected so that the typed "1" replaces it instead of joining it.
  box->lineEdit()->selectAll();
  QTest::keyClicks(box->lineEdit(), "1");
  // By default an editable combo box appends the typed text as a new item on Return, so this key
  // is what puts the item count at risk.
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(box->currentText(), "1");
  // 13 is the number of table sizes the list starts with, so nothing was added.
  EXPECT_EQ(box->count(), 13);
}

TEST(WindowControls, CreationSetsCaptionSizePagesAndReferenceTexts) {
  TOAHashMain window;
  const WindowControls ui(window);
  // Read without calling show, so the caption must already be set by the constructor.
  EXPECT_EQ(window.windowTitle(), "Slotwise (v. 2.05p)");  // before the first show
  EXPECT_EQ(window.objectName(), "OAHashMain");
  EXPECT_FALSE(window.windowIcon().isNull());
  // The program's SVG at the sizes of the icon theme, each drawn, not scaled:
  // pixel for pixel what drawing the SVG now gives.
  const QList<QSize> iconSizes = window.windowIcon().availableSizes();
  // Reads the same resource the icon is compared with. Each size is drawn again below, because a
  // picture scaled from another size would differ in its pixels.
  QSvgRenderer svg(QStringLiteral(":/slotwise.svg"));
  for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(side);
    EXPECT_TRUE(iconSizes.contains(QSize(side, side)));
    QPixmap drawn(side, side);
    // A new pixmap has undefined content. Without this fill the areas the drawing leaves open
    // would hold random pixels and the comparison could fail by chance.
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    // The hint affects the pixels along the edges, so it has to be the same as when the window's
    // icon was drawn.
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    // Painting must be finished before the pixmap is read for the comparison.
    painter.end();
    const QImage set = window.windowIcon().pixmap(QSize(side, side)).toImage();
    // Both images are brought to one format first, so that the comparison is about pixels and a
    // mere difference in storage format cannot make it fail.
    EXPECT_EQ(set.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              drawn.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }
  const QImage icon = window.windowIcon().pixmap(QSize(64, 64)).toImage();
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);               // the rounded corner
  // qRgb gives an alpha of 255, so this also requires the pixel to be fully opaque.
  EXPECT_EQ(icon.pixel(4, 32), qRgb(0x24, 0x47, 0x6b));  // the SVG's frame
  EXPECT_EQ(ui.pgeMain->currentWidget(), ui.shtHashTable);
  EXPECT_EQ(ui.lstHashTable->Columns(), 3);
  // 16 is the item height that belongs to the start font size of 10, as in the pairs of
  // FontSizeSetsTheListingFontAndItemHeight.
  EXPECT_EQ(ui.lstHashTable->ItemHeight(), 16);

  // A block is one paragraph of the text, not one line on screen. The counts therefore do not
  // depend on the window's width, even for the two pages that wrap.
  EXPECT_EQ(ui.mmoHashFunctions->document()->blockCount(), 352);
  EXPECT_EQ(ui.mmoInformation->document()->blockCount(), 37);
  EXPECT_EQ(ui.mmoToDo->document()->blockCount(), 2);
  // The Knuth page gets an empty line and the slot size of this build.
  const QStringList knuth = ui.mmoProbeCounts->toPlainText().split('\n');
  // Fatal, since the fixed indices below need all 25 lines: the formulas end at index 22, the
  // empty line is 23 and the size line is 24.
  ASSERT_EQ(knuth.size(), 25);
  EXPECT_EQ(knuth[22], QString::fromStdString(KnuthFormulaLines().back()));
  EXPECT_EQ(knuth[23], "");
  // The size is computed instead of written as a number because it depends on the pointer width
  // and alignment of the platform the test is built for.
  EXPECT_EQ(knuth[24], QString("sizeof(struct OAHTSlot) is %1").arg(sizeof(OAHTSlot<char *>)));
  EXPECT_TRUE(ui.mmoProbeCounts->isReadOnly());
  EXPECT_TRUE(ui.mmoProbeCounts->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));

  EXPECT_EQ(ui.mmoInformation->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(ui.mmoToDo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(ui.mmoResults->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(ui.mmoHashFunctions->lineWrapMode(), QPlainTextEdit::NoWrap);
  // family() returns the name that was asked for, not the font the system chose in its place. The
  // check therefore also holds on a machine where Courier New is not installed.
  EXPECT_EQ(ui.mmoResults->font().family(), "Courier New");
  EXPECT_EQ(ui.mmoResults->font().pointSize(), 10);
  EXPECT_EQ(ui.lstHashTable->font().family(), "Courier New");
  EXPECT_EQ(window.font().family(), "MS Sans Serif");
  EXPECT_EQ(window.font().pointSize(), 8);
  // With 31 entries the valid indices are 0 to 30. The item height test has cases for 30 and 31,
  // one on each side of that end.
  EXPECT_EQ(TablePage::ItemHeights.size(), 31u);
}

TEST(WindowControls, ShownWindowIsCentredAtItsOuterSize) {
  TOAHashMain window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // frameGeometry includes the title bar and borders where the platform adds them, so the expected
  // size is that of the outer frame and not of the client area.
  const QRect frame = window.frameGeometry();
  // The expected size is worked out in two steps. With a free area of 1920x1080 it stays 1000x750.
  // With 800x600 it is first cut to 800x600 and then enlarged again in any direction where the
  // minimum size hint is greater.
  const QRect screen = window.screen()->availableGeometry();
  // On a screen too small for it, the window takes the screen's free area, or
  // the least it can be.
  EXPECT_EQ(frame.size(),
            QSize(1000, 750).boundedTo(screen.size()).expandedTo(window.minimumSizeHint()));
  // A frame larger than the free area cannot be centred within it, so the position is checked only
  // when both sides fit. The tolerance of one pixel allows for rounding when the spare space is
  // odd.
  if (screen.width() >= frame.width() && screen.height() >= frame.height()) {
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
  }
}

// --- Pages -------------------------------------------------------------------

TEST(WindowPages, SixPagesInOrderWithTheToDoTabHidden) {
  TOAHashMain window;
  const WindowControls ui(window);
  QTabWidget *pages = ui.pgeMain;
  // Fatal, because the loop reads pages 0 to 5 by index.
  ASSERT_EQ(pages->count(), 6);
  const std::pair<const char *, const char *> expected[] = {
      {"shtHashTable", "Interactive hash table"},
      {"shtPerformance", "Hash function performance"},
      {"shtHashFunctions", "Hash function source code"},
      {"TabSheet1", "Program information"},
      {"shtToDo", "To do"},
      {"shtProbeCounts", "Knuth's formulas"},
  };
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(pages->widget(i)->objectName(), expected[i].first);
    EXPECT_EQ(pages->tabText(i), expected[i].second);
    // Hiding a tab removes neither its page nor its index. The "To do" page stays at index 4 and
    // the page after it keeps index 5.
    EXPECT_EQ(pages->isTabVisible(i), i != 4) << i;
  }
}

TEST_F(ShownWindow, KeyboardAndMouseNeverReachTheToDoPage) {
  QTabWidget *pages = Ui.pgeMain;
  pages->setCurrentIndex(0);
  std::set<int> visited;
  // Twelve steps go round the five visible pages twice and two further, so the wrap from the last
  // page to the first is crossed as well.
  for (int i = 0; i < 12; ++i) {
    QTest::keyClick(pages, Qt::Key_Tab, Qt::ControlModifier);
    visited.insert(pages->currentIndex());
  }
  for (int i = 0; i < 12; ++i) {
    // With Shift held, Qt reports the Tab key as Key_Backtab, so this is Ctrl+Shift+Tab, the way
    // back through the pages.
    QTest::keyClick(pages, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    visited.insert(pages->currentIndex());
  }
  // Requires the exact set, so it fails both when page 4 is reached and when one of the visible
  // pages is left out.
  EXPECT_EQ(visited, (std::set<int>{0, 1, 2, 3, 5}));
  // The tab bar has nowhere to click for it.
  QTabBar *bar = pages->tabBar();
  // Probes the bar every four pixels at half its height. tabAt gives -1 where there is no tab,
  // which passes the check.
  for (int x = 0; x < bar->width(); x += 4) {
    EXPECT_NE(bar->tabAt(QPoint(x, bar->height() / 2)), 4);
  }
}

TEST_F(ShownWindow, TabReachesEveryControlOfTheToolBarAndTheFirstPage) {
  Window.activateWindow();
  // Keyboard focus exists only in an active window. Without this wait focusWidget could still be
  // null in the loop below.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
  std::set<QWidget *> reached;
  Ui.btnAddSelectedKeys->setFocus();
  // The 80 presses leave room for the 21 controls listed below and for the stops in between that
  // are not listed, such as the tab bar and the radio buttons.
  for (int i = 0; i < 80; ++i) {
    // Read anew at each step, since the key has to go to the widget that holds the focus now, as
    // it would from a real keyboard.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    reached.insert(focus);
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  const std::vector<QWidget *> wanted = {Ui.btnAddSelectedKeys,
                                         Ui.btnDeleteSelectedEntries,
                                         Ui.edtDisplayColumns,
                                         Ui.chkHighlightKey,
                                         Ui.chkOwnerDraw,
                                         Ui.chkUseSequentialKeys,
                                         Ui.edtFontSize,
                                         Ui.chkBold,
                                         Ui.lstInitialTableSize,
                                         Ui.lstMaxLoadFactor,
                                         Ui.lstGrowthFactor,
                                         Ui.lstPrimaryHashFunction,
                                         Ui.lstSecondaryHashFunction,
                                         Ui.btnCreateHashTable,
                                         Ui.btnClearTable,
                                         Ui.edtAddDeleteKey,
                                         Ui.btnAddKey,
                                         Ui.btnDeleteKey,
                                         Ui.btnFindKey,
                                         Ui.lstKeys,
                                         Ui.lstHashTable};
  for (QWidget *widget : wanted) {
    const bool found = reached.count(widget) > 0 || reached.count(widget->focusProxy()) > 0 ||
                       (qobject_cast<QComboBox *>(widget) != nullptr &&
                        reached.count(static_cast<QComboBox *>(widget)->lineEdit()) > 0);
    EXPECT_TRUE(found) << widget->objectName().toStdString();
  }
  // The deletion policy is one tab stop; the arrows move within it.
  EXPECT_TRUE(reached.count(Ui.radMark) + reached.count(Ui.radPack) == 1);
}

TEST_F(ShownWindow, AltWithALabelsLetterFocusesTheControlBesideIt) {
  Window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
  struct Case {
    QWidget *Page;
    Qt::Key Letter;
    QWidget *Target;
  };
  // The letters are the ones after "&" in the label captions, such as "Gro&wth factor:" for W. I,
  // F, S and others are used on more than one page with different targets, which is why each case
  // names its page.
  const Case cases[] = {
      {Ui.shtHashTable, Qt::Key_I, Ui.lstInitialTableSize},
      {Ui.shtHashTable, Qt::Key_F, Ui.lstMaxLoadFactor},
      {Ui.shtHashTable, Qt::Key_W, Ui.lstGrowthFactor},
      {Ui.shtHashTable, Qt::Key_P, Ui.lstPrimaryHashFunction},
      {Ui.shtHashTable, Qt::Key_S, Ui.lstSecondaryHashFunction},
      {Ui.shtPerformance, Qt::Key_H, Ui.lstPerfHashFunctions},
      {Ui.shtPerformance, Qt::Key_K, Ui.lstKeyLength},
      {Ui.shtPerformance, Qt::Key_I, Ui.lstIterations},
      {Ui.shtPerformance, Qt::Key_M, Ui.lstPerfMaxLoadFactor},
      {Ui.shtPerformance, Qt::Key_S, Ui.lstPerfSecondaryHashFunction},
      {Ui.shtPerformance, Qt::Key_F, Ui.ledtKeysFilename},
      {Ui.shtPerformance, Qt::Key_U, Ui.lstMaxKeys},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Target->objectName().toStdString());
    Ui.pgeMain->setCurrentWidget(c.Page);
    // Takes the focus away from the input controls, so that a target cannot pass merely because it
    // held the focus before the key was sent.
    Ui.pgeMain->setFocus();
    QTest::keyClick(&Window, c.Letter, Qt::AltModifier);
    QWidget *focus = QApplication::focusWidget();
    // An editable combo box passes the focus to the line edit inside it, so a descendant of the
    // target counts too.
    EXPECT_TRUE(focus == c.Target || (focus != nullptr && c.Target->isAncestorOf(focus)))
        << (focus != nullptr ? focus->objectName().toStdString() : "none");
  }
}

// --- Event map ---------------------------------------------------------------

namespace {

// Clicks one arrow of a spin box wherever the current style draws it. The helper fills in a style
// option, asks the style for the rectangle of the arrow and clicks its centre, so no pixel
// positions are fixed in the tests.
void ClickSpinnerArrow(QSpinBox *spin, bool up) {
  QStyleOptionSpinBox option;
  option.initFrom(spin);
  option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
  // Both directions are marked as possible even when the value is at a limit. The click is then
  // still aimed at the arrow, and it is left to the spin box to ignore it.
  option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
  option.frame = true;
  const QRect arrow = spin->style()->subControlRect(
      QStyle::CC_SpinBox, &option, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, spin);
  QTest::mouseClick(spin, Qt::LeftButton, {}, arrow.center());
}

void FiveLines(SlotListView *view) {
  view->SetLineSource([] { return std::size_t{5}; },
                      [](std::size_t i) { return "line " + std::to_string(i); });
}

// What a user's double click sends: a click, then the double click.
void DoubleClick(QWidget *widget, QPoint pos) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
  QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
}

// Returns the first item and guarantees there is one: an empty list gets a key first, as item(0)
// would otherwise be null. Scrolling brings the item into the viewport, so that its rectangle is a
// place the mouse can hit.
QListWidgetItem *AnyPaletteItem(QListWidget *list) {
  if (list->count() == 0) list->addItem("101001");
  list->scrollToItem(list->item(0));
  return list->item(0);
}

}  // namespace

TEST_F(ShownWindow, FirstActivationRunsOnceOnly) {
  // A window of its own is needed because the fixture's window has its first activation behind it
  // by the time the body runs. Here the hook is in place before show.
  TOAHashMain window;
  int activations = 0;
  window.HandlerTrace = [&](const char *name) {
    // The comparison adds 1 for a match and 0 for any other handler.
    activations += std::string(name) == "FormActivate";
  };
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::processEvents();
  EXPECT_EQ(activations, 1);
  // Hiding and showing brings the window forward a second time. The count must stay at 1, so
  // activation work is not repeated.
  window.hide();
  window.show();
  window.activateWindow();
  QApplication::processEvents();
  EXPECT_EQ(activations, 1);
}

TEST_F(ShownWindow, EveryEventReachesItsHandler) {
  const WindowControls &w = Ui;
  struct Case {
    const char *Handler;
    QWidget *Page;
    std::function<void()> Fire;
  };
  // The cases share one window and run in this order, so each starts from the state the earlier
  // ones left behind. A case that needs a control enabled or a list filled therefore sees to it
  // itself.
  const std::vector<Case> cases = {
      {"btnAddSelectedKeysClick", w.shtHashTable,
       [&] { QTest::mouseClick(w.btnAddSelectedKeys, Qt::LeftButton); }},
      {"btnDeleteSelectedEntriesClick", w.shtHashTable,
       [&] {
         // A disabled button swallows clicks, and whether this one is enabled depends on the state
         // of the window. Enabling it keeps the case about the wiring alone.
         w.btnDeleteSelectedEntries->setEnabled(true);
         QTest::mouseClick(w.btnDeleteSelectedEntries, Qt::LeftButton);
       }},
      {"spnDisplayColumnsClick", w.shtHashTable,
       [&] {
         // Enabled for the same reason. This case uses the arrow while the font size case uses the
         // Up key, so both ways of stepping are covered.
         w.spnDisplayColumns->setEnabled(true);
         ClickSpinnerArrow(w.spnDisplayColumns, true);
       }},
      {"chkOwnerDrawClick", w.shtHashTable,
       [&] { QTest::mouseClick(w.chkOwnerDraw, Qt::LeftButton); }},
      {"spnFontSizeClick", w.shtHashTable, [&] { QTest::keyClick(w.spnFontSize, Qt::Key_Up); }},
      {"chkBoldClick", w.shtHashTable, [&] { QTest::mouseClick(w.chkBold, Qt::LeftButton); }},
      {"chkModernHashFunctionsClick", w.shtHashTable,
       [&] { QTest::mouseClick(w.chkModernHashFunctions, Qt::LeftButton); }},
      {"lstHashTableClick", w.shtHashTable,
       [&] {
         // Fills the view before LineRect(1) is asked for, since the click must land on an
         // existing line.
         FiveLines(w.lstHashTable);
         QTest::mouseClick(w.lstHashTable->viewport(), Qt::LeftButton, {},
                           w.lstHashTable->LineRect(1).center());
       }},
      {"lstHashTableDblClick", w.shtHashTable,
       [&] {
         FiveLines(w.lstHashTable);
         DoubleClick(w.lstHashTable->viewport(), w.lstHashTable->LineRect(1).center());
       }},
      {"lstHashTableDrawItem", w.shtHashTable,
       [&] {
         FiveLines(w.lstHashTable);
         // The draw handler belongs to owner draw mode. grab renders the viewport at once, so
         // painting takes place within this case and does not wait for the system to ask for it.
         // Afterwards the mode is set back to what the check box says.
         w.lstHashTable->SetOwnerDraw(true);
         w.lstHashTable->viewport()->grab();
         w.lstHashTable->SetOwnerDraw(w.chkOwnerDraw->isChecked());
       }},
      {"lstHashTableKeyUp", w.shtHashTable,
       [&] {
         w.lstHashTable->setFocus();
         // Sends the release without a press, because the handler under test is the one for key
         // up.
         QTest::keyRelease(w.lstHashTable, Qt::Key_Delete);
       }},
      {"btnCreateHashTableClick", w.shtHashTable,
       [&] { QTest::mouseClick(w.btnCreateHashTable, Qt::LeftButton); }},
      {"btnClearTableClick", w.shtHashTable,
       [&] { QTest::mouseClick(w.btnClearTable, Qt::LeftButton); }},
      {"edtAddDeleteKeyChange", w.shtHashTable, [&] { QTest::keyClicks(w.edtAddDeleteKey, "7"); }},
      {"btnAddKeyClick", w.shtHashTable, [&] { QTest::mouseClick(w.btnAddKey, Qt::LeftButton); }},
      {"btnDeleteKeyClick", w.shtHashTable,
       [&] {
         w.btnDeleteKey->setEnabled(true);
         QTest::mouseClick(w.btnDeleteKey, Qt::LeftButton);
       }},
      {"btnFindKeyClick", w.shtHashTable, [&] { QTest::mouseClick(w.btnFindKey, Qt::LeftButton); }},
      {"lstKeysClick", w.shtHashTable,
       [&] {
         // The item's rectangle is asked for only after the helper has scrolled, as scrolling
         // moves it.
         QListWidgetItem *item = AnyPaletteItem(w.lstKeys);
         QTest::mouseClick(w.lstKeys->viewport(), Qt::LeftButton, {},
                           w.lstKeys->visualItemRect(item).center());
       }},
      {"lstKeysDblClick", w.shtHashTable,
       [&] {
         QListWidgetItem *item = AnyPaletteItem(w.lstKeys);
         DoubleClick(w.lstKeys->viewport(), w.lstKeys->visualItemRect(item).center());
       }},
      {"lstKeysKeyPress", w.shtHashTable,
       [&] {
         // The key is sent to the list itself and not to its viewport, since that is where the
         // keyboard focus lies.
         w.lstKeys->setFocus();
         QTest::keyClick(w.lstKeys, Qt::Key_Return);
       }},
      {"lstKeysMouseMove", w.shtHashTable,
       [&] {
         QListWidgetItem *item = AnyPaletteItem(w.lstKeys);
         QTest::mouseMove(w.lstKeys->viewport(), w.lstKeys->visualItemRect(item).center());
       }},
      {"btnSelectAllClick", w.shtPerformance,
       [&] { QTest::mouseClick(w.btnSelectAll, Qt::LeftButton); }},
      {"btnClearAllClick", w.shtPerformance,
       [&] { QTest::mouseClick(w.btnClearAll, Qt::LeftButton); }},
      {"btnStartPerformanceTestClick", w.shtPerformance,
       [&] { QTest::mouseClick(w.btnStartPerformanceTest, Qt::LeftButton); }},
      {"btnSweepKeyLengthsClick", w.shtPerformance,
       [&] { QTest::mouseClick(w.btnSweepKeyLengths, Qt::LeftButton); }},
      {"btnStartDistributionTestClick", w.shtPerformance,
       [&] { QTest::mouseClick(w.btnStartDistributionTest, Qt::LeftButton); }},
      {"btnStartQualityTestClick", w.shtPerformance,
       [&] { QTest::mouseClick(w.btnStartQualityTest, Qt::LeftButton); }},
      {"btnLoadFileClick", w.shtPerformance,
       [&] { QTest::mouseClick(w.btnLoadFile, Qt::LeftButton); }},
      {"ledtKeysFilenameChange", w.shtPerformance,
       [&] { QTest::keyClicks(w.ledtKeysFilename, "k"); }},
      {"chkShowDistributionsClick", w.shtPerformance,
       // On the tick: a wide box's centre may lie past its caption, where a click does nothing.
       [&] {
         QTest::mouseClick(w.chkShowDistributions, Qt::LeftButton, {},
                           QPoint(6, w.chkShowDistributions->height() / 2));
       }},
      {"chkWordWrapClick", w.shtPerformance,
       [&] { QTest::mouseClick(w.chkWordWrap, Qt::LeftButton); }},
      {"btnFontClick", w.shtPerformance, [&] { QTest::mouseClick(w.btnFont, Qt::LeftButton); }},
      {"btnClearResultsClick", w.shtPerformance,
       [&] { QTest::mouseClick(w.btnClearResults, Qt::LeftButton); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Handler);
    // The page has to be in front before its controls are used, because widgets on a hidden page
    // are not visible to the user's mouse. Processing events then lets the layout settle before
    // any position is read.
    w.pgeMain->setCurrentWidget(c.Page);
    QApplication::processEvents();
    // Recording starts after the page change, so handlers that run because of it cannot satisfy
    // the check.
    TraceAll();
    c.Fire();
    // Lets events that the action has queued run before the trace is examined.
    QApplication::processEvents();
    WaitUntilIdle(Window);  // a test started here ends before the next button is clicked
    EXPECT_TRUE(WasTraced(c.Handler));
  }
}

TEST_F(ShownWindow, CheckBoxHandlersFollowEveryChangeOfTheTick) {
  // Set from code as well as by the user: the handler must see both.
  TraceAll();
  Ui.chkWordWrap->setChecked(true);
  Ui.chkWordWrap->setChecked(false);
  Ui.chkBold->setChecked(true);
  // The box starts without a tick, so true and then false make two changes. The bold box is set
  // once and counts one.
  EXPECT_EQ(std::count(Traced.begin(), Traced.end(), "chkWordWrapClick"), 2);
  EXPECT_EQ(std::count(Traced.begin(), Traced.end(), "chkBoldClick"), 1);
}

TEST_F(ShownWindow, EnterInThePaletteIsConsumedOtherKeysAreNot) {
  // Enter must not reach the list (it would start editing or activate items);
  // letters still reach it for its own type-ahead.
  TraceAll();
  // The table page acts as the event filter of the palette. It is called directly here so that its
  // answer can be seen: true means the key stops there, false means it goes on to the list.
  QObject *filter = &Window.Table();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_TRUE(filter->eventFilter(Ui.lstKeys, &enter));
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  EXPECT_FALSE(filter->eventFilter(Ui.lstKeys, &letter));
  // Two entries, because the handler runs for both keys. Letting a letter through does not mean it
  // was not looked at.
  EXPECT_EQ(std::count(Traced.begin(), Traced.end(), "lstKeysKeyPress"), 2);
}

// --- General error report ----------------------------------------------------

TEST_F(ShownWindow, AnExceptionFromAHandlerIsShownAndTheProgramGoesOn) {
  struct Case {
    const char *Name;
    // Each case throws a different kind: the program's own exception, a standard one and a plain
    // int. The int carries no message, so a box with empty text is expected, but a box there must
    // be.
    std::function<void()> Throw;
    QString Text;
  };
  const Case cases[] = {
      {"table error",
       [] { throw OAHashTableException(OAHTErrorCode::DuplicateKey, "The key already exists."); },
       "The key already exists."},
      {"standard exception", [] { throw std::runtime_error("'x' is not a valid integer value"); },
       "'x' is not a valid integer value"},
      {"anything else", [] { throw 42; }, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Fake.Errors.clear();
    // The hook throws when the handler reports its name, so the exception comes out of a real
    // button click without any need to bring the table into a failing state.
    Window.HandlerTrace = [&](const char *name) {
      if (std::string(name) == "btnFindKeyClick") c.Throw();
    };
    // A disabled button would ignore the click, nothing would be thrown and no error would be
    // recorded.
    Ui.btnFindKey->setEnabled(true);
    QTest::mouseClick(Ui.btnFindKey, Qt::LeftButton);
    // Exactly one report per exception. It is fatal because the next lines read the first entry.
    ASSERT_EQ(Fake.Errors.size(), 1u);
    EXPECT_EQ(Fake.Errors[0].Text, c.Text);
    EXPECT_EQ(Fake.Errors[0].Title, ErrorBoxTitle());

    // The next event is handled as usual.
    TraceAll();
    // TraceAll has replaced the throwing hook by now, so this click shows that an ordinary event
    // still gets through after the error.
    QTest::mouseClick(Ui.chkWordWrap, Qt::LeftButton);
    EXPECT_TRUE(WasTraced("chkWordWrapClick"));
  }
}

TEST_F(ShownWindow, AnExceptionFromAPostedCallIsShown) {
  // The queued connection delays the call until processEvents. The exception then arises in the
  // event loop with no click or other handler around it, a different path from the test above.
  QMetaObject::invokeMethod(
      &Window,
      [] {
        throw OAHashTableException(OAHTErrorCode::NoMemory, "Insufficient memory to grow table.");
      },
      Qt::QueuedConnection);
  QApplication::processEvents();
  ASSERT_EQ(Fake.Errors.size(), 1u);
  EXPECT_EQ(Fake.Errors[0].Text, "Insufficient memory to grow table.");
}

// --- Display settings ----------------------------------------------------------

TEST_F(ShownWindow, FontSizeSetsTheListingFontAndItemHeight) {
  // Pairs of point size and item height. They include both limits of the box, 2 and 48, and sizes
  // on each side of index 30, the last in TablePage::ItemHeights.
  const std::pair<int, int> cases[] = {{2, 3},   {3, 4},   {10, 16}, {24, 36}, {30, 42},
                                       {31, 44}, {35, 50}, {42, 60}, {48, 68}};
  for (const auto &[size, height] : cases) {
    SCOPED_TRACE(size);
    Ui.spnFontSize->setValue(size);
    EXPECT_EQ(Ui.lstHashTable->font().pointSize(), size);
    EXPECT_EQ(Ui.lstHashTable->ItemHeight(), height);
  }
  // Only the listing changes.
  EXPECT_EQ(Ui.lstKeys->font().pointSize(), 10);
  EXPECT_EQ(Ui.mmoResults->font().pointSize(), 10);
  EXPECT_EQ(Ui.mmoProbeCounts->font().pointSize(), 10);
}

TEST_F(ShownWindow, ItemHeightIsTheRowHeightOnlyInOwnerDrawMode) {
  SlotListView *view = Ui.lstHashTable;
  Ui.spnFontSize->setValue(30);
  view->SetOwnerDraw(true);
  // 42 is the item height for size 30. In the plain mode below, the same font gets its row height
  // from the font's own measurements.
  EXPECT_EQ(view->RowHeight(), 42);
  view->SetOwnerDraw(false);
  // Computed from the font and not written as a number, since the height in pixels depends on the
  // installed fonts and the screen.
  EXPECT_EQ(view->RowHeight(), QFontMetrics(view->font()).height() + 2);
}

TEST_F(ShownWindow, BoldKeepsSizeAndHeightAndSizeKeepsBold) {
  Ui.spnFontSize->setValue(14);
  // The bold box and the size box change the same font. Each handler must alter its own property
  // and keep the other, which the test checks by changing them in turn: size, bold, size, bold.
  QTest::mouseClick(Ui.chkBold, Qt::LeftButton);
  EXPECT_TRUE(Ui.lstHashTable->font().bold());
  EXPECT_EQ(Ui.lstHashTable->font().pointSize(), 14);
  // Height 21 belongs to size 14 and 30 to size 20, so the height follows the size and not the
  // weight.
  EXPECT_EQ(Ui.lstHashTable->ItemHeight(), 21);
  Ui.spnFontSize->setValue(20);
  EXPECT_TRUE(Ui.lstHashTable->font().bold());
  QTest::mouseClick(Ui.chkBold, Qt::LeftButton);
  EXPECT_FALSE(Ui.lstHashTable->font().bold());
  EXPECT_EQ(Ui.lstHashTable->font().pointSize(), 20);
  EXPECT_EQ(Ui.lstHashTable->ItemHeight(), 30);
  EXPECT_FALSE(Ui.lstKeys->font().bold());
}

TEST_F(ShownWindow, SpinnersStopAtTheirLimits) {
  struct Case {
    QSpinBox *Spin;
    int Limit;
    bool Up;
    const char *Handler;
  };
  const Case cases[] = {
      {Ui.spnFontSize, 48, true, "spnFontSizeClick"},
      {Ui.spnFontSize, 2, false, "spnFontSizeClick"},
      {Ui.spnDisplayColumns, 10, true, "spnDisplayColumnsClick"},
      {Ui.spnDisplayColumns, 0, false, "spnDisplayColumnsClick"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Spin->objectName().toStdString() + " " + std::to_string(c.Limit));
    c.Spin->setEnabled(true);
    // Put at the limit before recording starts, so that a handler call caused by this line is not
    // counted against the steps below.
    c.Spin->setValue(c.Limit);
    TraceAll();
    // Tries one step past the limit with the mouse and one with the keyboard. As the value cannot
    // change, the handler must not run either.
    ClickSpinnerArrow(c.Spin, c.Up);
    QTest::keyClick(c.Spin, c.Up ? Qt::Key_Up : Qt::Key_Down);
    EXPECT_EQ(c.Spin->value(), c.Limit);
    EXPECT_FALSE(WasTraced(c.Handler));
  }
  // The last case left the column spinner at 0, and the view has followed it. Zero is a permitted
  // setting.
  EXPECT_EQ(Ui.lstHashTable->Columns(), 0);
  Ui.spnDisplayColumns->setValue(3);
  // One successful step, from 3 to 4. It also shows that the helper does hit the arrow, without
  // which the checks at the limits would pass for a click that missed.
  ClickSpinnerArrow(Ui.spnDisplayColumns, true);
  EXPECT_EQ(Ui.lstHashTable->Columns(), 4);
}

TEST_F(ShownWindow, TypingIntoTheSpinnerEditsChangesNothing) {
  const int height = Ui.lstHashTable->ItemHeight();
  // If every key is taken, the texts end up as "102" for the font size and "32" for the columns.
  // Both lie outside the limits of 48 and 10, so the old values of 10 and 3 have to come back. A
  // font size within the range is accepted, as the next test shows.
  for (QSpinBox *spin : {Ui.spnFontSize, Ui.spnDisplayColumns}) {
    SCOPED_TRACE(spin->objectName().toStdString());
    spin->setEnabled(true);
    const int before = spin->value();
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_End);
    QTest::keyClicks(spin, "7");
    QTest::keyClick(spin, Qt::Key_Backspace);
    QTest::keyClicks(spin, "2");
    QTest::keyClick(spin, Qt::Key_Return);
    Ui.btnAddKey->setFocus();  // leaving the spinner must not commit a typed value
    EXPECT_EQ(spin->value(), before);
    // The visible text must match the value again, so no refused digits may be left standing in
    // the box.
    EXPECT_EQ(spin->findChild<QLineEdit *>()->text(), QString::number(before));
  }
  EXPECT_EQ(Ui.lstHashTable->font().pointSize(), 10);
  EXPECT_EQ(Ui.lstHashTable->ItemHeight(), height);
  EXPECT_EQ(Ui.lstHashTable->Columns(), 3);
}

// The font size box takes a size typed into it, on Enter or on leaving it; a
// text outside 2..48 is refused with the range named, and the box keeps its
// size. Catches typing that is ignored, a size applied per keystroke (2, then
// 24), and a refusal without a word.
TEST_F(ShownWindow, TypedFontSizesAreTakenOrRefusedWithTheRange) {
  struct Case {
    const char *Typed;
    bool Enter;  // else focus moves on
    int Size;    // after it
    const char *Refusal;
  };
  // The order of the cases matters: a refused text leaves the size of the case before it. All the
  // refusals therefore expect 24 from the first row. The last two rows take the limits 2 and 48
  // themselves, which are allowed.
  const Case cases[] = {
      {"24", true, 24, nullptr},
      {"102", true, 24, "Font size '102' refused: enter a whole number from 2 to 48."},
      {"1", false, 24, "Font size '1' refused: enter a whole number from 2 to 48."},
      {"x", true, 24, "Font size 'x' refused: enter a whole number from 2 to 48."},
      {"", true, 24, "Font size '' refused: enter a whole number from 2 to 48."},
      {"2", false, 2, nullptr},
      {"48", true, 48, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Typed);
    // Hides the message of the previous case, so that it is not taken for the answer to this one.
    QToolTip::hideText();
    Ui.spnFontSize->setFocus();
    Ui.edtFontSize->selectAll();
    // Empties the box with a key of its own, because typing "" sends no keys and would otherwise
    // leave the old size standing.
    QTest::keyClick(Ui.edtFontSize, Qt::Key_Delete);
    QTest::keyClicks(Ui.edtFontSize, c.Typed);
    if (QString(c.Typed).size() > 1) {  // nothing applied half-typed
      // For "24" the first digit alone would give size 2, which is itself a valid size. Finding it
      // here would mean the box applies each keystroke instead of waiting for the end of the
      // entry.
      EXPECT_NE(Ui.lstHashTable->font().pointSize(), QString(c.Typed).left(1).toInt());
    }
    // Both ways of finishing an entry are used: Enter with the focus still in the box, and moving
    // the focus to another control.
    if (c.Enter)
      QTest::keyClick(Ui.edtFontSize, Qt::Key_Return);
    else
      Ui.btnAddKey->setFocus();
    EXPECT_EQ(Ui.spnFontSize->value(), c.Size);
    EXPECT_EQ(Ui.edtFontSize->text(), QString::number(c.Size));
    EXPECT_EQ(Ui.lstHashTable->font().pointSize(), c.Size);
    if (c.Refusal) {
      // The refusal is shown as a tool tip at the box. No error dialog may appear, which the check
      // after this one makes sure of for accepted sizes too.
      EXPECT_EQ(QToolTip::text(), c.Refusal);
    }
    EXPECT_TRUE(Fake.Errors.empty());
  }
}

TEST_F(ShownWindow, FontDialogChangesTheOutputPaneOnlyWhenConfirmed) {
  Ui.pgeMain->setCurrentWidget(Ui.shtPerformance);
  const QFont before = Ui.mmoResults->font();
  // The answer is set even for the cancelled dialog. If the code used the font without looking at
  // the confirmation, the pane would change and the first half of the test would fail.
  Fake.FontAnswer = QFont("MS Sans Serif", 14);
  Fake.FontConfirmed = false;
  QTest::mouseClick(Ui.btnFont, Qt::LeftButton);
  // Shows that the dialog was really asked for, so the unchanged font is due to the cancelling and
  // not to a click that did nothing.
  EXPECT_EQ(Fake.FontRequests, 1);
  EXPECT_EQ(Ui.mmoResults->font(), before);

  Fake.FontConfirmed = true;
  QTest::mouseClick(Ui.btnFont, Qt::LeftButton);
  EXPECT_EQ(Ui.mmoResults->font().family(), "MS Sans Serif");
  EXPECT_EQ(Ui.mmoResults->font().pointSize(), 14);
  // The hash table listing and the source code page have fonts of their own, which the dialog must
  // leave alone.
  EXPECT_EQ(Ui.lstHashTable->font().family(), "Courier New");
  EXPECT_EQ(Ui.mmoHashFunctions->font().pointSize(), 10);
}

TEST_F(ShownWindow, WrapTextSwitchesWrappingOfTheOutputPane) {
  Ui.pgeMain->setCurrentWidget(Ui.shtPerformance);
  // Wrapping is off at the start, so the first click turns it on and the second restores it.
  QTest::mouseClick(Ui.chkWordWrap, Qt::LeftButton);
  EXPECT_EQ(Ui.mmoResults->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  QTest::mouseClick(Ui.chkWordWrap, Qt::LeftButton);
  EXPECT_EQ(Ui.mmoResults->lineWrapMode(), QPlainTextEdit::NoWrap);
}

// --- Start and end of a run ----------------------------------------------------

TEST(ProgramRun, FailedCreationIsReportedAndTheRunEndsWithStatusZero) {
  FakeDialogs fake;
  // This is a plain test without the fixture, so it installs the fake dialogs itself. Otherwise
  // the error report would open a real box and wait for someone to close it.
  SetAppDialogs(&fake);
  // The cast relies on the test program having created its application object as a
  // SlotwiseApplication.
  auto *app = static_cast<SlotwiseApplication *>(QApplication::instance());
  // The return type is spelled out because the function only throws; without it the compiler would
  // deduce void.
  const int status = app->Run([]() -> std::unique_ptr<QWidget> {
    throw std::runtime_error("'abc' is not a valid integer value");
  });
  // Has to come before the checks. The pointer refers to a local object, and a failing ASSERT
  // would leave the function early with that pointer still installed for later tests.
  SetAppDialogs(nullptr);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(fake.Errors.size(), 1u);
  EXPECT_EQ(fake.Errors[0].Text, "'abc' is not a valid integer value");
}

TEST(ProgramRun, ClosingTheWindowEndsTheRunWithStatusZero) {
  auto *app = static_cast<SlotwiseApplication *>(QApplication::instance());
  bool destroyed = false;
  // Run blocks until the program's run is over, so the local flag can be captured by reference.
  const int status = app->Run([&] {
    auto window = std::make_unique<TOAHashMain>();
    // The flag is set when the window object is deleted, not when it is closed. The last check
    // thus requires that Run has released the window by the time it returns.
    QObject::connect(window.get(), &QObject::destroyed, [&] { destroyed = true; });
    // The close is queued and so takes effect once events are processed. A direct call would close
    // the window here, before it has been handed to Run.
    QMetaObject::invokeMethod(window.get(), &QWidget::close, Qt::QueuedConnection);
    return window;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(destroyed);
}
