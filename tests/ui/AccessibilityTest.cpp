// The window without a mouse and without sight: what a screen reader hears of
// each control, the order Tab takes through each page, the slot map under the
// arrow keys, and the news told as it happens.

#include "tests/ui/UiTestSupport.h"
#include "tests/ui/PerfPageProbe.h"

#include "ui/Accessibility.h"
#include "ui/SlotMapView.h"
#include "ui/TablePage.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QTabBar>

#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

// What assistive technology hears of a widget. A combo box's name is its
// value on this desktop: a screen reader names it by the label related to it.
QString Heard(QObject *Object, QAccessible::Text What) {
  QAccessibleInterface *face = QAccessible::queryAccessibleInterface(Object);
  if (face == nullptr) return {};
  if (What == QAccessible::Name && face->role() == QAccessible::ComboBox)
    for (const auto &[label, relation] : face->relations(QAccessible::Label))
      return label->text(QAccessible::Name);
  return face->text(What);
}

// The announcements made while a Listener lives.
struct Heard_ {
  QObject *Source;
  QAccessible::Event Type;
  QString Text;  // the source's name for a name change, the value for a value change
};
std::vector<Heard_> Events;

void Record(QAccessibleEvent &Event) {
  QString text;
  if (Event.type() == QAccessible::NameChanged)
    text = Heard(Event.object(), QAccessible::Name);
  else if (Event.type() == QAccessible::ValueChanged)
    text = static_cast<QAccessibleValueChangeEvent &>(Event).value().toString();
  Events.push_back({Event.object(), Event.type(), text});
}

class Listener {
 public:
  Listener() : Before(a11y::SetWitness(&Record)) { Events.clear(); }
  ~Listener() { a11y::SetWitness(Before); }
  Listener(const Listener &) = delete;
  Listener &operator=(const Listener &) = delete;

  // The texts Source's events of that type carried, in order.
  static QStringList Of(QObject *Source, QAccessible::Event Type) {
    QStringList texts;
    for (const Heard_ &e : Events)
      if (e.Source == Source && e.Type == Type) texts << e.Text;
    return texts;
  }

 private:
  a11y::Witness Before;
};

class AccessibleWindow : public WithFakeDialogs {
 protected:
  void SetUp() override {
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    W.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&W));
    QApplication::processEvents();
    ASSERT_TRUE(W.Table().Page.CurrentTable);
  }

  static void Click(QAbstractButton *Button) { QTest::mouseClick(Button, Qt::LeftButton); }

  TOAHashMain W;
  WindowControls Ui{W};
};

// Containers that only hold other controls (as the tooltip test counts them).
bool IsContainer(const QWidget *Widget) {
  static const std::set<std::string> kinds = {"QWidget",    "QFrame",          "QToolBar",
                                              "QSplitter",  "QSplitterHandle", "QStackedWidget",
                                              "QScrollBar", "QTabBar",         "QScrollArea"};
  return kinds.count(Widget->metaObject()->className()) != 0;
}

// Walks the real widgets, so a control added later without a name fails here.
// Catches a box or view that a screen reader would announce by its kind alone.
TEST_F(AccessibleWindow, EveryNamedControlHasAnAccessibleName) {
  int checked = 0;
  QList<QWidget *> widgets = {Find(W, "lblOperation")};
  for (QWidget *part : {static_cast<QWidget *>(Ui.barToolBar), Ui.shtHashTable, Ui.shtPerformance})
    widgets += part->findChildren<QWidget *>();
  for (QWidget *w : widgets) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith("qt_") || IsContainer(w)) continue;
    if (qobject_cast<const QTabBar *>(w->parentWidget())) continue;  // its scroll buttons
    // A note that says nothing now (the changed settings' while they match).
    if (auto *label = qobject_cast<QLabel *>(w); label && label->text().isEmpty()) continue;
    SCOPED_TRACE(name.toStdString());
    ++checked;
    EXPECT_FALSE(Heard(w, QAccessible::Name).trimmed().isEmpty());
  }
  EXPECT_GE(checked, 80);
}

// Named as the eye reads them: a caption without its & and colon, a box by
// its label, a view by a short name, a figure with its caption; a tooltip that
// explains more is the description.
TEST_F(AccessibleWindow, NamesAreTheCaptionsALabelOrAShortName) {
  const struct {
    const char *Control;
    const char *Name;
  } cases[] = {
      {"btnAddKey", "Add key"},
      {"chkHighlightKey", "Highlight new key in table"},
      {"grpDeletionPolicy", "Deletion Policy"},
      {"lstInitialTableSize", "Initial table size"},
      {"lstMaxLoadFactor", "Max load factor"},
      {"lstPerfHashFunctions", "Hash functions"},
      {"ledtKeysFilename", "File (containing keys)"},
      {"spnFontSize", "Font size"},
      {"edtAddDeleteKey", "Key"},
      {"imgSlotMap", "Slot map"},
      {"lstHashTable", "Slot listing"},
      {"lstKeys", "Key palette"},
      {"mmoResults", "Results"},
      {"chtSpeed", "Speed"},
      {"shtHashTable", "Interactive hash table"},
      {"shtPerformance", "Hash function performance"},
      {"lblItemCount", "Item count: 0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Control);
    EXPECT_EQ(Heard(Find(W, c.Control), QAccessible::Name), c.Name);
  }
  EXPECT_EQ(Heard(Ui.btnSelectAll, QAccessible::Description), "Ticks every function");
  EXPECT_TRUE(Heard(Ui.lstHashTable, QAccessible::Description).contains("probes"));
  // A name that says it all needs no description repeating it.
  EXPECT_TRUE(Heard(Find(W, "lblProbes_"), QAccessible::Description).startsWith("Slots examined"));
}

// The run's button is heard as it reads: Stop while its run goes.
TEST_F(AccessibleWindow, TheRunButtonIsHeardAsItReads) {
  PerformancePageProbe::MarkGoing(W.Performance(), RunKind::Speed);
  EXPECT_EQ(Heard(Ui.btnStartPerformanceTest, QAccessible::Name), "Stop");
  PerformancePageProbe::MarkGoing(W.Performance(), std::nullopt);
  EXPECT_EQ(Heard(Ui.btnStartPerformanceTest, QAccessible::Name), "Start");
}

// The widget that takes the focus for a control (a spin box's edit).
QWidget *Taker(QWidget *Control) {
  while (Control->focusProxy() != nullptr) Control = Control->focusProxy();
  return Control;
}

// The named control a focus taker belongs to: itself, or the nearest named
// ancestor for the toolkit's own parts (an editable box's edit, a tab bar and
// its scroll buttons).
QWidget *Owner(QWidget *Taker) {
  while (Taker != nullptr &&
         (Taker->objectName().isEmpty() || Taker->objectName().startsWith("qt_") ||
          qobject_cast<const QTabBar *>(Taker->parentWidget()) != nullptr))
    Taker = Taker->parentWidget();
  return Taker;
}

// Catches a control added later in creation order only, and an order that
// jumps between the columns: the Tab chain through each part, from its first
// control on, visits exactly the listed controls in the listed order.
TEST_F(AccessibleWindow, TabFollowsTheVisualOrderOfEachPart) {
  const struct {
    QWidget *Part;
    std::span<const char *const> Order;
  } parts[] = {{Ui.barToolBar, a11y::ToolBarOrder},
               {Ui.shtHashTable, a11y::TablePageOrder},
               {Ui.shtPerformance, a11y::PerformancePageOrder}};
  for (const auto &p : parts) {
    SCOPED_TRACE(p.Part->objectName().toStdString());
    QStringList expected;
    for (const char *name : p.Order) expected << Owner(Taker(Find(W, name)))->objectName();
    QWidget *first = Taker(Find(W, p.Order.front()));
    QStringList visited;
    QWidget *w = first;
    for (int step = 0; step < 5000; ++step) {
      if (p.Part->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) != 0 &&
          w->focusProxy() == nullptr) {
        const QString owner = Owner(w)->objectName();
        if (visited.isEmpty() || visited.back() != owner) visited << owner;
      }
      w = w->nextInFocusChain();
      if (w == first) break;
    }
    EXPECT_EQ(visited.join(" ").toStdString(), expected.join(" ").toStdString());
  }
}

// Tab reaches the map, which then shows a focus cell; a click on the map
// puts the focus cell there.
class MapKeys : public AccessibleWindow {
 protected:
  void SetUp() override {
    AccessibleWindow::SetUp();
    Map = Find<SlotMapView>(W, "imgSlotMap");
    Ui.lstInitialTableSize->setCurrentText("1009");
    Click(Ui.btnCreateHashTable);
    ASSERT_GT(Layout().Columns(), 1);
    ASSERT_GT(Layout().CellCount(), static_cast<std::uint32_t>(Layout().Columns()));
    Ui.lstKeys->setFocus();
    QTest::keyClick(Ui.lstKeys, Qt::Key_Tab);
    ASSERT_TRUE(Map->hasFocus());
  }
  const page::SlotMap &Layout() const { return W.Table().Page.Map; }
  std::uint32_t FocusCell() const { return Layout().CellOfSlot(Map->FocusSlot()); }
  SlotMapView *Map = nullptr;
};

// Catches a key that moves the focus cell the wrong way or off the map.
TEST_F(MapKeys, ArrowsHomeAndEndMoveTheFocusCell) {
  const auto columns = static_cast<std::uint32_t>(Layout().Columns());
  const std::uint32_t last = Layout().CellCount() - 1;
  const struct {
    Qt::Key Key;
    std::uint32_t Cell;
  } steps[] = {
      {Qt::Key_Left, 0},     {Qt::Key_Up, 0},           {Qt::Key_Right, 1},
      {Qt::Key_Down, 1 + columns}, {Qt::Key_Left, columns}, {Qt::Key_Up, 0},
      {Qt::Key_End, last},   {Qt::Key_Right, last},     {Qt::Key_Down, last},
      {Qt::Key_Up, last - columns}, {Qt::Key_Home, 0},
  };
  ASSERT_EQ(FocusCell(), 0u);
  for (const auto &s : steps) {
    SCOPED_TRACE(QKeySequence(s.Key).toString().toStdString());
    QTest::keyClick(Map, s.Key);
    EXPECT_EQ(FocusCell(), s.Cell);
  }
}

// Enter does what a click on the focus cell does: the listing's current line
// is that cell's first slot, scrolled into view; the selection stays.
TEST_F(MapKeys, EnterTakesTheListingToTheFocusCell) {
  Ui.lstHashTable->SelectLine(0);
  QTest::keyClick(Map, Qt::Key_End);
  QTest::keyClick(Map, Qt::Key_Up);
  const int slot = static_cast<int>(Layout().FirstSlot(FocusCell()));
  ASSERT_GT(slot, 500);
  QTest::keyClick(Map, Qt::Key_Return);
  EXPECT_EQ(Ui.lstHashTable->CurrentLine(), slot);
  const auto [first, last] = Ui.lstHashTable->ShownLines();
  EXPECT_LE(first, slot);
  EXPECT_GE(last, slot);

  // A click moves the focus cell too, so the keys go on from there.
  const page::CellRect r = Layout().RectOf(3);
  QTest::mouseClick(Map, Qt::LeftButton, {}, {r.X + r.Width / 2, r.Y + r.Height / 2});
  EXPECT_EQ(FocusCell(), 3u);
  QTest::keyClick(Map, Qt::Key_Right);
  QTest::keyClick(Map, Qt::Key_Enter);
  EXPECT_EQ(Ui.lstHashTable->CurrentLine(), static_cast<int>(Layout().FirstSlot(4)));
}

// The focus cell is framed in the text's colour, only while the map has the
// focus; the other cells are not.
TEST_F(MapKeys, TheFocusCellIsSeen) {
  QTest::keyClick(Map, Qt::Key_Right);
  const QRgb ink = Map->palette().color(QPalette::WindowText).rgb();
  const auto inked = [&](std::uint32_t Cell) {
    const QImage seen = Map->grab().toImage();
    const page::CellRect r = Layout().RectOf(Cell);
    int count = 0;
    for (int x = r.X; x < r.X + r.Width; ++x) count += seen.pixel(x, r.Y) == ink ? 1 : 0;
    return count;
  };
  EXPECT_GT(inked(1), 0);
  EXPECT_EQ(inked(2), 0);
  Ui.lstHashTable->setFocus();
  EXPECT_EQ(inked(1), 0);
}

// Catches news that never reaches a screen reader: the operation's sentence
// as each operation ends, the focus cell's slots as it moves.
TEST_F(AccessibleWindow, TheOperationSentenceIsAnnounced) {
  auto *operation = Find<QLabel>(W, "lblOperation");
  Listener listen;
  Ui.edtAddDeleteKey->selectAll();
  QTest::keyClicks(Ui.edtAddDeleteKey, "101001");
  Click(Ui.btnAddKey);
  const QStringList names = Listener::Of(operation, QAccessible::NameChanged);
  ASSERT_FALSE(names.isEmpty());
  EXPECT_EQ(names.back(), operation->text());
  EXPECT_TRUE(operation->text().contains("101001")) << operation->text().toStdString();

  auto *map = Find<SlotMapView>(W, "imgSlotMap");
  map->setFocus();
  QTest::keyClick(map, Qt::Key_Right);
  const QStringList cells = Listener::Of(map, QAccessible::ValueChanged);
  ASSERT_EQ(cells.size(), 1);
  EXPECT_FALSE(cells[0].isEmpty());
}

// A finished run is announced with its name and the lines it wrote.
TEST_F(AccessibleWindow, AFinishedRunIsAnnounced) {
  Ui.pgeMain->setCurrentWidget(Ui.shtPerformance);
  Ui.lstPerfHashFunctions->item(0)->setCheckState(Qt::Checked);
  Ui.lstIterations->setEditText("1000");
  Ui.mmoResults->setPlainText("an earlier line");
  Listener listen;
  Click(Ui.btnStartPerformanceTest);
  ASSERT_TRUE(WaitUntilIdle(W));
  const QStringList news = Listener::Of(Ui.mmoResults, QAccessible::ValueChanged);
  ASSERT_EQ(news.size(), 1);
  EXPECT_TRUE(news[0].startsWith("Speed test ended.\n")) << news[0].toStdString();
  EXPECT_TRUE(news[0].endsWith("\nDone.")) << news[0].toStdString();
  EXPECT_FALSE(news[0].contains("an earlier line"));
}

}  // namespace
