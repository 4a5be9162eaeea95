// The slot listing: its column layout in line numbers, selection in line order
// across columns, keyboard movement, owner drawing and the line source contract.

#include "tests/ui/UiTestSupport.h"

#include "ui/SlotListView.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Drives a shown SlotListView with mouse, keyboard and direct calls, and compares what it reports
// with line arithmetic on rows and columns. The fixture owns the view and a line count that the
// installed source reads afresh, so a test changes the data by assigning the count and then resets
// the view. Cell positions come from the view's own LineRect and LineAt, which depend on the
// current scroll position and column setting. Tests therefore set the lines, then the columns, and
// read RowsPerColumn after that.
constexpr int Row = 10;  // owner-draw item height: rows independent of the font

class ListingTest : public testing::Test {
 protected:
  void SetUp() override {
    // Without a frame the viewport loses space to scroll bars alone, which keeps the row and width
    // sums below simple.
    View.setFrameShape(QFrame::NoFrame);
    View.SetOwnerDraw(true);
    View.SetItemHeight(Row);
    View.resize(200, 60);
    View.show();
    // The scroll bar visibility checks and the grabbed paints need a window that is really on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
  }
  // The count callback captures the fixture, not the argument, so assigning Count later changes
  // what the source reports without installing a new one.
  void Lines(std::size_t count) {
    Count = count;
    View.SetLineSource([this] { return Count; },
                       [](std::size_t i) { return "line " + std::to_string(i); });
  }
  // The point is in viewport coordinates at the present scroll position, so the line has to be in
  // view for a click there to reach it.
  QPoint Centre(int line) const { return View.LineRect(line).center(); }
  void Click(int line, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(View.viewport(), Qt::LeftButton, modifiers, Centre(line));
  }
  // Both ends are included: Range(3, 5) gives 3, 4, 5. The upper end must not be below the lower,
  // as the size is cast to an unsigned type.
  static std::vector<int> Range(int from, int to) {
    std::vector<int> lines(static_cast<std::size_t>(to - from + 1));
    std::iota(lines.begin(), lines.end(), from);
    return lines;
  }

  SlotListView View;
  std::size_t Count = 0;
};

}  // namespace

TEST_F(ListingTest, LinesRunDownEachColumnAndOnIntoTheNext) {
  for (int columns = 0; columns <= SlotListView::MaxColumns; ++columns) {
    // In a viewport 60 pixels high, 1 line fits every layout, 10 lines (100 pixels) overflow a
    // single column, and 57 lines spread over many.
    for (std::size_t lines : {std::size_t{1}, std::size_t{10}, std::size_t{57}}) {
      SCOPED_TRACE("columns " + std::to_string(columns) + ", lines " + std::to_string(lines));
      Lines(lines);
      View.SetColumns(columns);
      // A scroll bar that comes or goes resizes the viewport, so pending events are handled before
      // its size is read.
      QApplication::processEvents();
      const QSize viewport = View.viewport()->size();
      const int rows = View.RowsPerColumn();
      const int n = static_cast<int>(lines);

      if (columns == 0) {
        EXPECT_EQ(View.ColumnWidth(), viewport.width());
        EXPECT_EQ(View.verticalScrollBar()->isVisible(), n * Row > viewport.height());
        EXPECT_FALSE(View.horizontalScrollBar()->isVisible());
      } else {
        // Whole rows of the viewport as it is (under the scroll bar, if any).
        EXPECT_EQ(rows, viewport.height() / Row);
        EXPECT_EQ(View.ColumnWidth(), viewport.width() / columns);
        // Rounds up to the number of columns the lines need: at 6 rows, 10 lines need (10 + 5) / 6
        // = 2, so a bar is due with one column shown but not with two.
        EXPECT_EQ(View.horizontalScrollBar()->isVisible(), (n + rows - 1) / rows > columns);
        EXPECT_FALSE(View.verticalScrollBar()->isVisible());
      }

      for (int line = 0; line < n; ++line) {
        View.ScrollToLine(line);
        const QRect rect = View.LineRect(line);
        ASSERT_TRUE(View.viewport()->rect().contains(rect.center())) << line;
        ASSERT_EQ(View.LineAt(rect.center()), line);
        ASSERT_EQ(rect.height(), Row);
        if (line + 1 < n) {
          const QRect next = View.LineRect(line + 1);
          const bool columnEnds = columns != 0 && (line + 1) % rows == 0;
          if (columnEnds) {
            EXPECT_EQ(next.topLeft(), QPoint(rect.x() + View.ColumnWidth(), 0)) << line;
          } else {
            // QRect's bottom is its last pixel row, not the one after: a rectangle at y 0 of
            // height 10 has bottom 9, so the next line starts one further down.
            EXPECT_EQ(next.topLeft(), rect.bottomLeft() + QPoint(0, 1)) << line;
          }
        }
      }
      // The cell after the last line holds nothing.
      View.ScrollToLine(n - 1);
      // If the last line sits at the bottom edge, this point falls outside the viewport and there
      // is no cell to ask about.
      const QPoint after = View.LineRect(n - 1).center() + QPoint(0, Row);
      if (View.viewport()->rect().contains(after)) {
        EXPECT_EQ(View.LineAt(after), -1);
      }
    }
  }
}

TEST_F(ListingTest, MillionsOfLinesMapWithoutOverflow) {
  // At 10 pixels a row, a single column of these lines would be 168,018,190 pixels tall.
  const int last = 16801818;
  Lines(static_cast<std::size_t>(last) + 1);
  for (int columns : {0, 3, 10}) {
    SCOPED_TRACE(columns);
    View.SetColumns(columns);
    for (int line : {0, 1234567, last}) {
      View.ScrollToLine(line);
      EXPECT_EQ(View.LineAt(Centre(line)), line);
    }
    // Starting one line short of the end shows that End really moves, and keeps the Shift range
    // down to two lines.
    View.SetCurrentLine(last - 1);
    QTest::keyClick(&View, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(View.CurrentLine(), last);
  }
}

TEST_F(ListingTest, ShiftAndDragSelectLinesInLineOrderAcrossColumns) {
  // A table view would select the rectangle between the two cells.
  Lines(40);
  View.SetColumns(3);
  const int rows = View.RowsPerColumn();
  // The drag below ends on line rows - 2, which would be negative with a single row.
  ASSERT_GE(rows, 2);
  const int to = 2 * rows + 1;
  Click(1);
  Click(to, Qt::ShiftModifier);
  EXPECT_EQ(View.SelectedLines(), Range(1, to));
  EXPECT_EQ(View.CurrentLine(), to);

  // Backwards from the anchor, and Ctrl toggles one line off.
  Click(rows + 1, Qt::ShiftModifier);
  EXPECT_EQ(View.SelectedLines(), Range(1, rows + 1));
  Click(2, Qt::ControlModifier);
  std::vector<int> expected = Range(1, rows + 1);
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(View.SelectedLines(), expected);

  // Dragging from the second column back into the first.
  Click(rows + 2);
  QTest::mousePress(View.viewport(), Qt::LeftButton, {}, Centre(rows + 2));
  // Built by hand so that the move reports the left button as held, which makes it part of a drag.
  // The changed button is none, since a move presses nothing.
  QMouseEvent move(QEvent::MouseMove, QPointF(Centre(rows - 2)),
                   View.viewport()->mapToGlobal(QPointF(Centre(rows - 2))), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(View.viewport(), &move);
  QTest::mouseRelease(View.viewport(), Qt::LeftButton, {}, Centre(rows - 2));
  EXPECT_EQ(View.SelectedLines(), Range(rows - 2, rows + 2));
}

TEST_F(ListingTest, CellsWithoutALineCannotBeSelected) {
  Lines(7);
  View.SetColumns(3);
  const int rows = View.RowsPerColumn();
  ASSERT_GT(rows, 7 % rows);  // the last column has room below its last line
  Click(0);
  const QPoint empty = Centre(6) + QPoint(0, Row);
  QTest::mouseClick(View.viewport(), Qt::LeftButton, {}, empty);
  EXPECT_TRUE(View.SelectedLines().empty());
  // A drag that ends past the last line selects nothing beyond it.
  QTest::mousePress(View.viewport(), Qt::LeftButton, {}, Centre(2));
  QMouseEvent move(QEvent::MouseMove, QPointF(empty), View.viewport()->mapToGlobal(QPointF(empty)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(View.viewport(), &move);
  QTest::mouseRelease(View.viewport(), Qt::LeftButton, {}, empty);
  EXPECT_FALSE(View.SelectedLines().empty());
  for (int line : View.SelectedLines()) EXPECT_LT(line, 7);
  View.selectAll();
  EXPECT_EQ(View.SelectedLines(), Range(0, 6));
  EXPECT_EQ(View.model()->flags(View.model()->index(7, 0)), Qt::NoItemFlags);
}

TEST_F(ListingTest, ArrowKeysFollowTheLineOrder) {
  Lines(50);
  View.SetColumns(3);
  const int rows = View.RowsPerColumn();
  View.setFocus();
  // One key press: the line made current beforehand, the key, and the line expected to be current
  // afterwards.
  struct Step {
    int From;
    Qt::Key Key;
    int To;
  };
  const Step steps[] = {
      {rows - 1, Qt::Key_Down, rows},  // bottom of a column to the top of the next
      {rows, Qt::Key_Up, rows - 1},   {0, Qt::Key_Right, rows}, {rows + 1, Qt::Key_Left, 1},
      {0, Qt::Key_Left, 0},           {49, Qt::Key_Right, 49},  {7, Qt::Key_End, 49},
      {7, Qt::Key_Home, 0},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(std::to_string(s.From) + " key " + std::to_string(s.Key));
    View.SetCurrentLine(s.From);
    QTest::keyClick(&View, s.Key);
    EXPECT_EQ(View.CurrentLine(), s.To);
  }
  // A line made current from code anchors the next Shift range.
  View.SetCurrentLine(3);
  QTest::keyClick(&View, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(&View, Qt::Key_Right, Qt::ShiftModifier);
  // With 6 rows the path is 3, then 4 by Down, then 10 by Right, and the range runs from the
  // anchor 3 to 10.
  EXPECT_EQ(View.SelectedLines(), Range(3, rows + 4));
}

TEST_F(ListingTest, TypingSearchesNothing) {
  Lines(20);
  View.setFocus();
  View.SetCurrentLine(0);
  QTest::keyClicks(&View, "line 5");
  EXPECT_EQ(View.CurrentLine(), 0);
}

TEST_F(ListingTest, SelectionApiSpeaksInLines) {
  Lines(30);
  View.SetColumns(2);
  // Selected in falling order on purpose: the result must still come back in rising order, and the
  // second call must add to the first.
  View.SelectLine(12);
  View.SelectLine(3);
  View.SelectLine(30);  // no such line
  EXPECT_EQ(View.SelectedLines(), (std::vector<int>{3, 12}));
  View.SetCurrentLine(12);
  EXPECT_EQ(View.CurrentLine(), 12);
  EXPECT_EQ(View.SelectedLines(), (std::vector<int>{3, 12}));  // current is not selection
  View.ClearSelection();
  EXPECT_TRUE(View.SelectedLines().empty());
  View.SelectLine(5);
  View.ResetLines();  // a rebuild loses the selection
  EXPECT_TRUE(View.SelectedLines().empty());
  EXPECT_EQ(View.CurrentLine(), -1);
}

TEST_F(ListingTest, ColumnChangeKeepsSelectionAndTheTopLineInView) {
  Lines(500);
  View.SetColumns(0);
  View.ScrollToLine(300);
  View.SelectLine(300);
  // Read once, before the loop, so that the same line has to stay in view through all the changes
  // and a small drift at each one would add up and show.
  const int top = View.LineAt(QPoint(1, 1));
  for (int columns : {3, 1, 10, 0}) {
    View.SetColumns(columns);
    EXPECT_EQ(View.SelectedLines(), std::vector<int>{300});
    EXPECT_TRUE(View.viewport()->rect().contains(View.LineRect(top).topLeft())) << columns;
  }
}

TEST_F(ListingTest, ASourceThatShrankIsNeverAskedForLinesItNoLongerHas) {
  // Counts the calls, since the range check below would pass trivially if painting had asked for
  // nothing.
  std::size_t asked = 0;
  bool outOfRange = false;
  View.SetLineSource([this] { return Count; },
                     [&](std::size_t i) {
                       ++asked;
                       outOfRange = outOfRange || i >= Count;
                       return std::string("x");
                     });
  Count = 20;
  View.ResetLines();
  Count = 5;  // the table changed; the page has not reset the listing yet
  // Grabbing paints at once, while the view still goes by 20 lines and the source has 5.
  View.viewport()->grab();
  EXPECT_GT(asked, 0u);
  EXPECT_FALSE(outOfRange);
  EXPECT_FALSE(View.model()->data(View.model()->index(10, 0), Qt::DisplayRole).isValid());
  EXPECT_EQ(View.model()->flags(View.model()->index(10, 0)), Qt::NoItemFlags);
}

TEST_F(ListingTest, ModelKeepsTheItemModelContract) {
  Lines(25);
  // The tester stays attached to the end of the test, so it checks the model across both resets,
  // to fewer lines and to none. In fatal mode a breach ends the program.
  QAbstractItemModelTester tester(View.model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  Count = 3;
  View.ResetLines();
  Count = 0;
  View.ResetLines();
  EXPECT_EQ(View.LineCount(), 0);
}

TEST_F(ListingTest, OwnerDrawHookPaintsEveryVisibleLineInItsRectangle) {
  Lines(40);
  View.SetColumns(2);
  View.SelectLine(4);
  // Ordered by line, so the first and last entries are the lowest and highest lines painted.
  std::map<int, std::pair<QRect, bool>> drawn;
  View.SetDrawItemHook([&](int line, QPainter *painter, const QRect &rect, bool selected) {
    ASSERT_NE(painter, nullptr);
    drawn[line] = {rect, selected};
  });
  View.viewport()->grab();
  ASSERT_FALSE(drawn.empty());
  for (const auto &[line, what] : drawn) {
    EXPECT_EQ(what.first, View.LineRect(line)) << line;
    EXPECT_EQ(what.second, line == 4) << line;
  }
  EXPECT_EQ(drawn.begin()->first, 0);
  EXPECT_GE(drawn.rbegin()->first, 2 * View.RowsPerColumn() - 1);

  drawn.clear();
  View.SetOwnerDraw(false);  // the toolkit draws: the hook is not called
  View.viewport()->grab();
  EXPECT_TRUE(drawn.empty());
}
