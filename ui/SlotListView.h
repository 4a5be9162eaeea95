#pragma once
// The slot listing: one text line per slot, shown in 0 to 10 columns. Lines
// are formatted on demand by a line source, and the layout is pure arithmetic
// on the line count, so a listing of millions of slots costs what a listing of
// five does. The public interface speaks in line numbers, whatever the columns.

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// One row per line. The count is taken at each reset; data() checks the line
// against the source's current count as well, so a source that shrank between
// resets is never asked for a line it no longer has.
class SlotListModel : public QAbstractListModel {
 public:
  using CountSource = std::function<std::size_t()>;
  using LineSource = std::function<std::string(std::size_t)>;

  explicit SlotListModel(QObject *parent = nullptr);

  void SetLineSource(CountSource count, LineSource line);
  void ResetLines();

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

 private:
  std::size_t CurrentCount() const;

  CountSource Count;
  LineSource Line;
  int Rows = 0;
};

class SlotListView : public QAbstractItemView {
  Q_OBJECT

 public:
  // Paints one line in owner-draw mode: line number, painter, rectangle, selected.
  using DrawItemHook = std::function<void(int, QPainter *, const QRect &, bool)>;

  static constexpr int MaxColumns = 10;

  explicit SlotListView(QWidget *parent = nullptr);

  void SetLineSource(SlotListModel::CountSource count, SlotListModel::LineSource line);
  // Rebuilds the listing from the line source; the selection is lost.
  void ResetLines();
  int LineCount() const;

  std::vector<int> SelectedLines() const;  // ascending
  void SelectLine(int line);               // adds to the selection
  void ClearSelection();
  int CurrentLine() const;  // -1 if none
  void SetCurrentLine(int line);
  void ScrollToLine(int line);
  int LineAt(const QPoint &viewportPos) const;  // -1 if no line is there
  QRect LineRect(int line) const;               // in viewport coordinates
  // The lines shown whole at the moment: first and last, -1 for both when none.
  std::pair<int, int> ShownLines() const;

  void SetColumns(int columns);  // 0: one column, vertical scrolling
  int Columns() const { return ColumnCount; }
  void SetItemHeight(int height);  // row height in owner-draw mode
  int ItemHeight() const { return OwnerItemHeight; }
  void SetOwnerDraw(bool on);
  bool OwnerDraw() const { return OwnerDrawn; }
  void SetDrawItemHook(DrawItemHook hook);
  // Lines drawn with a frame on top of whatever they show; not a selection.
  void SetFramedLines(std::vector<int> lines);
  bool IsFramed(int line) const;

  // The height every row has now: the item height in owner-draw mode, else
  // derived from the font.
  int RowHeight() const { return RowPixels; }
  int RowsPerColumn() const { return Rows; }
  int ColumnWidth() const { return ColumnPixels; }

 signals:
  // The lines shown whole may have changed: scrolled, laid out again or reset.
  void ShownLinesChanged();

 public:
  // QAbstractItemView
  QRect visualRect(const QModelIndex &index) const override;
  void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint &point) const override;
  void keyboardSearch(const QString &search) override;
  void selectAll() override;

 protected:
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex &index) const override;
  void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                       const QEvent *event) const override;
  QRegion visualRegionForSelection(const QItemSelection &selection) const override;
  void updateGeometries() override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void changeEvent(QEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  friend class SlotListDelegate;

  void Relayout();
  int FirstVisibleLine() const;
  int VisibleLineCount() const;
  int ClampedLineAt(const QPoint &viewportPos) const;
  QModelIndex IndexOfLine(int line) const;

  SlotListModel *Lines;
  DrawItemHook DrawItem;
  std::vector<int> FramedLines;  // ascending
  int ColumnCount = 0;
  int OwnerItemHeight = 16;
  bool OwnerDrawn = false;
  bool KeepSelection = false;  // SetCurrentLine moves the current line only
  // Layout, recomputed by Relayout().
  int RowPixels = 16;
  int Rows = 1;           // rows per column (column mode) or visible rows (0 columns)
  int ColumnPixels = 1;   // width of one column
  int LayoutColumns = 0;  // columns of content (column mode)
};

// Toolkit drawing, or the owner-draw hook when the view is in that mode.
class SlotListDelegate : public QStyledItemDelegate {
 public:
  explicit SlotListDelegate(SlotListView *view);
  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;

 private:
  SlotListView *View;
};
