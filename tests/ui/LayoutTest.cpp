// The window laid out at the font resolution and platform the test runs under
// (ctest runs this program at 96, 120 and 144 dpi through QT_FONT_DPI): no
// named control overlaps another, no caption is cut, and nothing is hidden by
// its container except inside a scroll area.

#include "tests/ui/UiTestSupport.h"

#include <QAbstractScrollArea>
#include <QFile>
#include <QGroupBox>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A label's or button's text as it is drawn: the mnemonic marker gone.
QString Shown(const QString &Text) {
  QString shown = Text;
  // An ampersand goes only when no other follows it, so "&Add" becomes "Add" and the escaped "A &&
  // B" keeps one and becomes "A & B", as Qt draws it.
  shown.replace(QRegularExpression(QStringLiteral("&(?!&)")), QString());
  return shown;
}

// Qt names its own inner widgets with the prefix qt_, such as a scroll area's viewport or a spin
// box's line edit; those are left out with the unnamed ones.
bool IsNamed(const QWidget *W) {
  return !W->objectName().isEmpty() && !W->objectName().startsWith(QLatin1String("qt_"));
}

// Where a widget can be seen: its rectangle in the window's coordinates, cut by
// every ancestor. Stops at a scroll area's viewport, whose content may lie
// outside it by design; Scrolled tells whether it did.
QRect SeenRect(const QWidget *W, const QWidget *Window, bool *Scrolled = nullptr) {
  QRect seen(W->mapTo(Window, QPoint(0, 0)), W->size());
  if (Scrolled != nullptr) *Scrolled = false;
  for (const QWidget *up = W->parentWidget(); up != nullptr && up != Window;
       up = up->parentWidget()) {
    // A scroll area has other children too, such as the holders of its scroll bars, so the
    // parent's type alone is not enough: only its viewport ends the walk.
    if (qobject_cast<const QAbstractScrollArea *>(up->parentWidget()) != nullptr &&
        up == static_cast<const QAbstractScrollArea *>(up->parentWidget())->viewport()) {
      if (Scrolled != nullptr) *Scrolled = true;
      // The viewport still cuts the rectangle, so a control scrolled out of view comes back empty
      // and cannot count as overlapping anything.
      seen &= QRect(up->mapTo(Window, QPoint(0, 0)), up->size());
      return seen;
    }
    seen &= QRect(up->mapTo(Window, QPoint(0, 0)), up->size());
  }
  return seen;
}

// W does not count as its own ancestor, since the walk starts at its parent.
bool IsAncestor(const QWidget *Up, const QWidget *W) {
  for (const QWidget *p = W->parentWidget(); p != nullptr; p = p->parentWidget())
    if (p == Up) return true;
  return false;
}

std::string Name(const QWidget *W) { return W->objectName().toStdString(); }

// The faults of one text control: the room it has against what its text needs.
void CheckText(const QWidget *W, std::vector<std::string> &Faults) {
  // These are the metrics of the control's own font, so the needs computed below grow with the
  // resolution or font size in use.
  const QFontMetrics fm = W->fontMetrics();
  const auto fault = [&](const QString &What) {
    Faults.push_back(Name(W) + ": " + What.toStdString());
  };
  if (const auto *label = qobject_cast<const QLabel *>(W)) {
    // Rich text is passed over because measuring its source would count the tags as drawn
    // characters.
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText) return;
    const QRect room = label->contentsRect();
    if (label->wordWrap()) {
      // A wrapped label has no single line width to compare, so the label itself works out the
      // height its text takes at the present width.
      if (label->heightForWidth(label->width()) > label->height())
        fault(QStringLiteral("wrapped text needs %1 px of height, has %2")
                  .arg(label->heightForWidth(label->width()))
                  .arg(label->height()));
      return;
    }
    for (const QString &line : Shown(label->text()).split(QLatin1Char('\n'))) {
      // The contents rectangle excludes the frame but not the label's margin, which is therefore
      // added for both sides.
      const int needed = fm.horizontalAdvance(line) + 2 * label->margin() + label->indent();
      if (needed > room.width())
        fault(QStringLiteral("text needs %1 px of width, has %2").arg(needed).arg(room.width()));
    }
    const int lines = static_cast<int>(label->text().count(QLatin1Char('\n'))) + 1;
    // Two pixels of height are forgiven. With a font 15 px high, two lines need 30 px: a room of
    // 28 passes, and one of 27 is reported as needing 30.
    if (room.height() < lines * fm.height() - 2)
      fault(QStringLiteral("text needs %1 px of height, has %2")
                .arg(lines * fm.height())
                .arg(room.height()));
    return;
  }
  // Check boxes and radio buttons are QAbstractButtons too, so they must be handled before the
  // general button branch, which would leave out the room for the indicator.
  if (qobject_cast<const QCheckBox *>(W) != nullptr ||
      qobject_cast<const QRadioButton *>(W) != nullptr) {
    // The hint's width covers the indicator, the gap and the caption together; for the height, one
    // line of the font is enough.
    const QSize hint = W->sizeHint();
    if (W->width() < hint.width() || W->height() < fm.height())
      fault(QStringLiteral("caption needs %1 x %2 px, has %3 x %4")
                .arg(hint.width())
                .arg(fm.height())
                .arg(W->width())
                .arg(W->height()));
    return;
  }
  if (const auto *button = qobject_cast<const QAbstractButton *>(W)) {
    const int needed = fm.horizontalAdvance(Shown(button->text())) + 6;
    // A button without text, such as one with an icon only, has no caption to cut and passes at
    // any size.
    if (!button->text().isEmpty() &&
        (button->width() < needed || button->height() < fm.height() + 2))
      fault(QStringLiteral("caption needs %1 x %2 px, has %3 x %4")
                .arg(needed)
                .arg(fm.height() + 2)
                .arg(button->width())
                .arg(button->height()));
    return;
  }
  if (const auto *group = qobject_cast<const QGroupBox *>(W)) {
    const int needed = fm.horizontalAdvance(Shown(group->title())) + 12;
    if (group->width() < needed)
      fault(QStringLiteral("title needs %1 px, has %2").arg(needed).arg(group->width()));
    return;
  }
  if (const auto *box = qobject_cast<const QComboBox *>(W)) {
    // QComboBox keeps its own filling of this option protected, so the fields that shape the edit
    // field are set by hand. The style then tells what room is left for text beside the arrow.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    const QRect field =
        box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    // Only the entry now chosen is measured; a longer one further down the list is not reported
    // until it is selected.
    const int needed = fm.horizontalAdvance(box->currentText()) + 2;
    if (field.width() < needed || field.height() < fm.height())
      fault(QStringLiteral("\"%1\" needs %2 x %3 px, has %4 x %5")
                .arg(box->currentText())
                .arg(needed)
                .arg(fm.height())
                .arg(field.width())
                .arg(field.height()));
    return;
  }
  // Text too long for these fields scrolls sideways, so only the height is checked.
  if (qobject_cast<const QLineEdit *>(W) != nullptr || qobject_cast<const QSpinBox *>(W) != nullptr) {
    if (W->height() < fm.height() + 2)
      fault(QStringLiteral("text needs %1 px of height, has %2").arg(fm.height() + 2).arg(W->height()));
    return;
  }
  if (const auto *tabs = qobject_cast<const QTabWidget *>(W)) {
    const QTabBar *bar = tabs->tabBar();
    for (int t = 0; t < bar->count(); ++t) {
      if (!bar->isTabVisible(t)) continue;
      const QRect tab = bar->tabRect(t);
      // A tab is cut when it reaches outside the bar, as when the bar has to scroll, or when it is
      // narrower than its caption.
      if (!bar->rect().contains(tab) || tab.width() < fm.horizontalAdvance(Shown(bar->tabText(t))))
        fault(QStringLiteral("tab \"%1\" is cut").arg(bar->tabText(t)));
    }
  }
}

// The three rules over every named control that is shown.
std::vector<std::string> LayoutFaults(const QWidget &Window) {
  std::vector<std::string> faults;
  std::vector<const QWidget *> shown;
  for (const QWidget *w : Window.findChildren<QWidget *>()) {
    // Controls on a page that is not current are not visible and drop out here, so a caller must
    // bring a page to the front before checking it.
    if (!IsNamed(w) || !w->isVisible()) continue;
    // A sentence of the status bar is cut at the window's edge by design.
    if (w->objectName() == QLatin1String("lblOperation")) continue;
    shown.push_back(w);
  }
  for (const QWidget *w : shown) {
    bool scrolled = false;
    const QRect seen = SeenRect(w, &Window, &scrolled);
    const QRect whole(w->mapTo(&Window, QPoint(0, 0)), w->size());
    // The comparison is exact: one pixel lost to a container is a fault. Inside a scroll area this
    // rule is waived, but the text check still applies.
    if (!scrolled && seen != whole)
      faults.push_back(Name(w) + ": hidden by its container, seen " +
                       std::to_string(seen.width()) + " x " + std::to_string(seen.height()) +
                       " of " + std::to_string(whole.width()) + " x " +
                       std::to_string(whole.height()));
    CheckText(w, faults);
  }
  for (std::size_t a = 0; a < shown.size(); ++a)
    for (std::size_t b = a + 1; b < shown.size(); ++b) {
      const QWidget *one = shown[a], *two = shown[b];
      // A control always lies over the containers it sits in, so such pairs are no overlap.
      if (IsAncestor(one, two) || IsAncestor(two, one)) continue;
      const QRect overlap = SeenRect(one, &Window) & SeenRect(two, &Window);
      // Controls that merely touch pass: one at x 0 with width 10 covers pixels 0 to 9, and its
      // neighbour may start at 10.
      if (!overlap.isEmpty())
        faults.push_back(Name(one) + " overlaps " + Name(two));
    }
  // The tool bar puts what does not fit behind a button of its own.
  for (const QToolBar *bar : Window.findChildren<QToolBar *>())
    for (QAction *action : bar->actions())
      if (QWidget *item = bar->widgetForAction(action); item != nullptr && !item->isVisible())
        faults.push_back(Name(item) + ": hidden in the tool bar's overflow");
  return faults;
}

// No faults give an empty string, which the tests compare with "", so a failure prints each fault
// on a line of its own.
std::string Joined(const std::vector<std::string> &Faults) {
  std::string all;
  for (const std::string &f : Faults) all += "\n  " + f;
  return all;
}

class LaidOutWindow : public WithFakeDialogs {
 protected:
  void SetUp() override {
    // The offscreen platform keeps 96 dpi whatever QT_FONT_DPI says: there the
    // window's font grows by the same ratio instead.
    const int dpi = qEnvironmentVariableIntValue("QT_FONT_DPI");
    // An unset variable reads as 0 and leaves the font alone, as does a platform that already
    // applies the resolution.
    if (dpi > 0 && W.logicalDpiY() != dpi) {
      QFont font = W.font();
      // At 144 dpi asked and 96 reported, a 10 point font becomes 15 points. This comes before the
      // window is shown, so its first layout already uses the larger font.
      font.setPointSizeF(font.pointSizeF() * dpi / W.logicalDpiY());
      W.setFont(font);
    }
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    // The default outer size, also where the screen of the offscreen platform
    // is smaller.
    W.resize(1000, 750);
    // The resize takes effect in the layouts only once its events are handled; geometry read
    // earlier could be the old one.
    QApplication::processEvents();
  }

  void ShowTableOfPaletteKeys() {
    Ui.pgeMain->setCurrentWidget(Ui.shtHashTable);
    Ui.lstInitialTableSize->setCurrentText(QStringLiteral("1009"));
    QTest::mouseClick(Ui.btnCreateHashTable, Qt::LeftButton);
    Ui.lstKeys->selectAll();
    QTest::mouseClick(Find<QToolButton>(W, "btnAddSelectedKeys"), Qt::LeftButton);
    QApplication::processEvents();
    // Makes sure keys really arrived, or the layout check that follows would look at an empty
    // table.
    ASSERT_NE(Find<QLabel>(W, "lblItemCount")->text(), QStringLiteral("0"));
  }

  void ShowDistributionRun() {
    Ui.pgeMain->setCurrentWidget(Ui.shtPerformance);
    const QString path = Dir.filePath(QStringLiteral("keys.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int k = 0; k < 2000; ++k) file.write(QByteArray("key") + QByteArray::number(k) + '\n');
    // Closing flushes the buffered keys to disk before the window reads the file.
    file.close();
    Fake.FileAnswer = path;
    QTest::mouseClick(Ui.btnLoadFile, Qt::LeftButton);
    // Loading and testing go on after the click returns, so each must finish before the next step
    // relies on it.
    ASSERT_TRUE(WaitUntilIdle(W));
    QTest::mouseClick(Ui.btnSelectAll, Qt::LeftButton);
    QTest::mouseClick(Ui.btnStartDistributionTest, Qt::LeftButton);
    ASSERT_TRUE(WaitUntilIdle(W));
    QApplication::processEvents();
    // Proof that the run left its results in the text, so the page is checked filled rather than
    // blank.
    ASSERT_TRUE(Ui.mmoResults->toPlainText().contains(QStringLiteral("STLPort")));
  }

  TOAHashMain W;
  // Built from W, so it has to be declared after it: members are initialised in the order of
  // declaration.
  WindowControls Ui{W};
  QTemporaryDir Dir;
};

TEST_F(LaidOutWindow, NoControlOverlapsIsCutOrHiddenOnEitherPage) {
  const std::string where = "at " + qEnvironmentVariable("QT_FONT_DPI", "96").toStdString() +
                            " dpi on " + QGuiApplication::platformName().toStdString();
  SCOPED_TRACE(where);
  // The default size, a small laptop's, and a 1280 x 720 projector's less a
  // title bar and a panel.
  for (const QSize inside : {QSize(1000, 750), QSize(1366, 696), QSize(1280, 650)}) {
    SCOPED_TRACE(std::to_string(inside.width()) + " x " + std::to_string(inside.height()));
    W.resize(inside);
    QApplication::processEvents();
    // A window does not shrink below its layout's minimum, so this fails if the contents demand
    // more than the screen offers.
    EXPECT_EQ(W.size(), inside);
    // Three sizes by two pages give six layouts, each checked after its events are handled.
    for (QWidget *page : {Ui.shtHashTable, Ui.shtPerformance}) {
      Ui.pgeMain->setCurrentWidget(page);
      QApplication::processEvents();
      EXPECT_EQ(Joined(LayoutFaults(W)), "") << page->objectName().toStdString() << " at start";
    }
  }
  W.resize(1000, 750);
  ShowTableOfPaletteKeys();
  EXPECT_EQ(Joined(LayoutFaults(W)), "") << "the table page with the palette's keys";
  // Stepping is turned on before the key is added, so that the insert is still under way when the
  // layout is checked.
  Find<QCheckBox>(W, "chkStepThrough")->setChecked(true);
  QTest::keyClicks(Ui.edtAddDeleteKey, QStringLiteral("x"));
  QTest::mouseClick(Ui.btnAddKey, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(Joined(LayoutFaults(W)), "") << "the table page stepping through an insert";
  Find<QCheckBox>(W, "chkStepThrough")->setChecked(false);
  ShowDistributionRun();
  EXPECT_EQ(Joined(LayoutFaults(W)), "") << "the performance page after a distribution run";
}

// A 1366 x 768 laptop less a title bar and a panel.
TEST_F(LaidOutWindow, FitsASmallLaptopScreen) {
  // The larger of the two minimums in each direction: a hint of 1200 x 600 and a set minimum of
  // 1000 x 650 give 1200 x 650.
  const QSize least = W.minimumSizeHint().expandedTo(W.minimumSize());
  EXPECT_LE(least.width(), 1366);
  EXPECT_LE(least.height(), 696);
  W.resize(1366, 696);
  QApplication::processEvents();
  EXPECT_EQ(W.size(), QSize(1366, 696));
}

}  // namespace
