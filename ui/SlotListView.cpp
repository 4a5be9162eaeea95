/*
 * Shows a long list of lines without storing them: the model keeps a row count and fetches a
 * line's text when asked, and the view computes positions by arithmetic. With ColumnCount 0 there
 * is one column that scrolls down by lines; otherwise lines run down one column after another and
 * scroll sideways by columns. Relayout derives RowPixels, Rows, ColumnPixels and LayoutColumns,
 * which painting, hit testing, scrolling and key movement all read. A change of font, size, mode
 * or line count must therefore end in Relayout; a model reset gets there by signal.
 */
#include "ui/SlotListView.h"

#include "ui/PaletteInks.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <climits>

namespace {

// Rounds towards minus infinity, where plain division rounds towards zero. For -5 and 20 the
// quotient is 0 with a remainder of opposite sign, so the result becomes -1: a point just above
// the first row is not taken for row 0.
int FloorDiv(qint64 a, qint64 b) {
  qint64 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(std::clamp<qint64>(q, INT_MIN, INT_MAX));
}

// Stops at half the int range, so that adding a row height or column width to a clamped coordinate
// does not overflow.
int ClampToInt(qint64 v) {
  return static_cast<int>(std::clamp<qint64>(v, INT_MIN / 2, INT_MAX / 2));
}

}  // namespace

// ---------------------------------------------------------------------------

SlotListModel::SlotListModel(QObject *parent) : QAbstractListModel(parent) {}

// Both sources change inside one reset, so no view can combine the old count with the new lines.
// Rows is a snapshot of the count, cut to INT_MAX because Qt's row numbers are ints.
void SlotListModel::SetLineSource(CountSource count, LineSource line) {
  beginResetModel();
  Count = std::move(count);
  Line = std::move(line);
  Rows = static_cast<int>(std::min<std::size_t>(CurrentCount(), INT_MAX));
  endResetModel();
}

// Has to be called when the source's count has changed, as rowCount keeps giving the old snapshot
// until then. The reset also drops the selection and the current line.
void SlotListModel::ResetLines() {
  beginResetModel();
  Rows = static_cast<int>(std::min<std::size_t>(CurrentCount(), INT_MAX));
  endResetModel();
}

std::size_t SlotListModel::CurrentCount() const { return Count ? Count() : 0; }

int SlotListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Rows; }

QVariant SlotListModel::data(const QModelIndex &index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0 || index.row() >= Rows ||
      !Line)
    return {};
  const auto line = static_cast<std::size_t>(index.row());
  // The source may have shrunk since the last reset; asking again keeps Line from being called
  // with a number past its end.
  if (line >= CurrentCount()) return {};
  return QString::fromUtf8(Line(line));
}

// Checks the live count as data does, so a row whose line has gone can be neither selected nor
// made current by the user.
Qt::ItemFlags SlotListModel::flags(const QModelIndex &index) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= Rows ||
      static_cast<std::size_t>(index.row()) >= CurrentCount())
    return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

// ---------------------------------------------------------------------------

SlotListDelegate::SlotListDelegate(SlotListView *view) : QStyledItemDelegate(view), View(view) {}

void SlotListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const {
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  // With owner drawing on but no hook set, the line still gets the standard look below.
  if (View->OwnerDraw() && View->DrawItem) {
    painter->save();
    painter->setFont(option.font);
    // Keeps the hook's drawing inside its own line; restore then undoes the clip and whatever pen
    // or font the hook has set.
    painter->setClipRect(option.rect);
    View->DrawItem(index.row(), painter, option.rect, selected);
    painter->restore();
  } else {
    // The toolkit's look, drawn directly: a listing repaints hundreds of lines
    // at a time and the general item painting costs several times as much.
    const QPalette::ColorGroup group =
        !option.state.testFlag(QStyle::State_Enabled) ? QPalette::Disabled
        : option.state.testFlag(QStyle::State_Active) ? QPalette::Active
                                                      : QPalette::Inactive;
    if (selected) painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    painter->setPen(
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(2, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
  }
  if (View->IsFramed(index.row())) {
    painter->save();
    const page::Rgb ground = inks::ToRgb(option.palette.color(QPalette::Base));
    painter->setPen(
        QPen(inks::ToColour(page::PathInkFor(inks::KindOf(option.palette), ground)), 1));
    painter->setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more to the right and below than its rectangle. For a
    // line of 100 by 18 the rectangle is 99 by 17, and the frame fills exactly the line's own
    // pixels.
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
  }
  // The focus frame is the toolkit's in both modes, drawn over the line.
  if (option.state.testFlag(QStyle::State_HasFocus)) {
    QStyleOptionFocusRect focus;
    // Assigns only the common base part, such as state and palette, so that focus stays a
    // focus-rectangle option by type.
    focus.QStyleOption::operator=(option);
    focus.rect = option.rect;
    // Some styles draw the focus rectangle only when this keyboard flag is set.
    focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
    focus.backgroundColor = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
    const QWidget *widget = option.widget;
    QStyle *style = widget != nullptr ? widget->style() : View->style();
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
  }
}

// ---------------------------------------------------------------------------

SlotListView::SlotListView(QWidget *parent)
    : QAbstractItemView(parent), Lines(new SlotListModel(this)) {
  setModel(Lines);
  setItemDelegate(new SlotListDelegate(this));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTextElideMode(Qt::ElideNone);
  setDragEnabled(false);
  setAutoScroll(true);
  // Connected after setModel, so the base class has already dealt with a reset when Relayout runs.
  connect(Lines, &QAbstractItemModel::modelReset, this, &SlotListView::Relayout);
  Relayout();
}

void SlotListView::SetLineSource(SlotListModel::CountSource count, SlotListModel::LineSource line) {
  Lines->SetLineSource(std::move(count), std::move(line));
}

void SlotListView::ResetLines() { Lines->ResetLines(); }

int SlotListView::LineCount() const { return Lines->rowCount(); }

// A line out of range gives an invalid index, which the callers test for or pass on as "no line".
QModelIndex SlotListView::IndexOfLine(int line) const {
  if (line < 0 || line >= LineCount()) return {};
  return Lines->index(line, 0);
}

// Ranges are cut to the present line count and may overlap, hence the sort and unique: ranges 5 to
// 7 and 2 to 6 give 2 to 7, each once.
std::vector<int> SlotListView::SelectedLines() const {
  std::vector<int> lines;
  const int count = LineCount();
  for (const QItemSelectionRange &range : selectionModel()->selection()) {
    const int last = std::min(range.bottom(), count - 1);
    for (int line = std::max(range.top(), 0); line <= last; ++line) lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

// Adds the line to the selection; the lines already selected stay so.
void SlotListView::SelectLine(int line) {
  const QModelIndex index = IndexOfLine(line);
  if (index.isValid()) selectionModel()->select(index, QItemSelectionModel::Select);
}

void SlotListView::ClearSelection() { selectionModel()->clearSelection(); }

int SlotListView::CurrentLine() const {
  const QModelIndex index = currentIndex();
  return index.isValid() ? index.row() : -1;
}

// The line also becomes the anchor of the next Shift range, as if the user had
// moved there; the selection stays as it is.
void SlotListView::SetCurrentLine(int line) {
  const QModelIndex index = IndexOfLine(line);
  if (!index.isValid()) return;
  // setCurrentIndex asks selectionCommand what to do with the selection; while this flag is set
  // the answer is to leave it alone.
  KeepSelection = true;
  setCurrentIndex(index);
  KeepSelection = false;
}

QItemSelectionModel::SelectionFlags SlotListView::selectionCommand(const QModelIndex &index,
                                                                   const QEvent *event) const {
  if (KeepSelection) return QItemSelectionModel::NoUpdate;
  return QAbstractItemView::selectionCommand(index, event);
}

void SlotListView::ScrollToLine(int line) {
  const QModelIndex index = IndexOfLine(line);
  if (index.isValid()) scrollTo(index);
}

void SlotListView::SetColumns(int columns) {
  columns = std::clamp(columns, 0, MaxColumns);
  if (columns == ColumnCount) return;
  const int first = FirstVisibleLine();
  ColumnCount = columns;
  Relayout();
  // Keep the line that was at the top left in view.
  if (first > 0) scrollTo(IndexOfLine(first), PositionAtTop);
}

// The height is kept even while owner drawing is off and takes effect when SetOwnerDraw turns it
// on.
void SlotListView::SetItemHeight(int height) {
  OwnerItemHeight = std::max(height, 1);
  if (OwnerDrawn) Relayout();
}

void SlotListView::SetOwnerDraw(bool on) {
  if (on == OwnerDrawn) return;
  OwnerDrawn = on;
  Relayout();
}

void SlotListView::SetFramedLines(std::vector<int> lines) {
  // Sorting lets IsFramed use a binary search for each painted line, and makes the same lines in
  // another order count as no change.
  std::sort(lines.begin(), lines.end());
  if (lines == FramedLines) return;
  FramedLines = std::move(lines);
  viewport()->update();
}

bool SlotListView::IsFramed(int line) const {
  return std::binary_search(FramedLines.begin(), FramedLines.end(), line);
}

void SlotListView::SetDrawItemHook(DrawItemHook hook) {
  DrawItem = std::move(hook);
  viewport()->update();
}

void SlotListView::Relayout() {
  const int count = LineCount();
  RowPixels = OwnerDrawn ? OwnerItemHeight : QFontMetrics(font()).height() + 2;
  RowPixels = std::max(RowPixels, 1);
  // The size without scroll bars; whether one is needed is decided here, from
  // the arithmetic, so that showing it cannot change the decision.
  const QSize avail = contentsRect().size();
  if (ColumnCount == 0) {
    // The product is taken in 64 bits, since the count may reach INT_MAX. For example, 100 lines
    // of 18 pixels need 1800; in a height of 600 the bar is shown and Rows is 33.
    const bool scrolls = static_cast<qint64>(count) * RowPixels > avail.height();
    Rows = std::max(1, avail.height() / RowPixels);
    const int extent = verticalScrollBar()->sizeHint().width();
    ColumnPixels = std::max(1, avail.width() - (scrolls ? extent : 0));
    LayoutColumns = count > 0 ? 1 : 0;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  } else {
    int height = avail.height();
    Rows = std::max(1, height / RowPixels);
    // Rounds up, so a part-filled last column counts: 100 lines in 33 rows give (100 + 32) / 33 =
    // 4 columns.
    LayoutColumns = static_cast<int>((static_cast<qint64>(count) + Rows - 1) / Rows);
    const bool scrolls = LayoutColumns > ColumnCount;
    // The bar takes height from the columns, so the rows are counted again. With 4 columns needed
    // and 3 shown, a bar of 17 pixels leaves 583 of 600, 32 rows and still 4 columns. Fewer rows
    // can only mean more columns, so the decision to show the bar stands.
    if (scrolls) {
      height -= horizontalScrollBar()->sizeHint().height();
      Rows = std::max(1, height / RowPixels);
      LayoutColumns = static_cast<int>((static_cast<qint64>(count) + Rows - 1) / Rows);
    }
    ColumnPixels = std::max(1, avail.width() / ColumnCount);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  }
  // Needs the new Rows and LayoutColumns for the scroll ranges. The signal comes last, so that its
  // receivers read the finished layout.
  updateGeometries();
  viewport()->update();
  emit ShownLinesChanged();
}

// The ranges are in lines or columns, not pixels. The bar not in use gets the range 0 to 0, which
// also brings its value back to 0 after a change of mode.
void SlotListView::updateGeometries() {
  const int count = LineCount();
  QScrollBar *h = horizontalScrollBar();
  QScrollBar *v = verticalScrollBar();
  if (ColumnCount == 0) {
    v->setRange(0, std::max(0, count - Rows));
    v->setPageStep(Rows);
    v->setSingleStep(1);
    h->setRange(0, 0);
  } else {
    h->setRange(0, std::max(0, LayoutColumns - ColumnCount));
    h->setPageStep(ColumnCount);
    h->setSingleStep(1);
    v->setRange(0, 0);
  }
  QAbstractItemView::updateGeometries();
}

int SlotListView::FirstVisibleLine() const {
  if (ColumnCount == 0) return verticalScrollBar()->value();
  return ClampToInt(static_cast<qint64>(horizontalScrollBar()->value()) * Rows);
}

std::pair<int, int> SlotListView::ShownLines() const {
  const int count = LineCount();
  const int first = FirstVisibleLine();
  if (count == 0 || first >= count) return {-1, -1};
  const qint64 whole = ColumnCount == 0 ? Rows : static_cast<qint64>(Rows) * ColumnCount;
  return {first, static_cast<int>(std::min<qint64>(count, first + whole) - 1)};
}

int SlotListView::VisibleLineCount() const {
  // One partial row or column more than fits whole.
  if (ColumnCount == 0) return Rows + 1;
  return (ColumnCount + 1) * Rows;
}

// Converts the bar's columns into pixels, the unit Qt expects of an offset.
int SlotListView::horizontalOffset() const {
  if (ColumnCount == 0) return 0;
  return ClampToInt(static_cast<qint64>(horizontalScrollBar()->value()) * ColumnPixels);
}

int SlotListView::verticalOffset() const {
  if (ColumnCount != 0) return 0;
  return ClampToInt(static_cast<qint64>(verticalScrollBar()->value()) * RowPixels);
}

QRect SlotListView::LineRect(int line) const {
  if (line < 0 || line >= LineCount()) return {};
  if (ColumnCount == 0) {
    const qint64 y = (static_cast<qint64>(line) - verticalScrollBar()->value()) * RowPixels;
    return {0, ClampToInt(y), ColumnPixels, RowPixels};
  }
  const qint64 column = line / Rows;
  const int row = line % Rows;
  const qint64 x = (column - horizontalScrollBar()->value()) * ColumnPixels;
  return {ClampToInt(x), row * RowPixels, ColumnPixels, RowPixels};
}

QRect SlotListView::visualRect(const QModelIndex &index) const {
  if (!index.isValid() || index.model() != Lines) return {};
  return LineRect(index.row());
}

// Exact hit test: -1 for any point that is not on a line, including the empty space after the last
// one. ClampedLineAt is the forgiving counterpart.
int SlotListView::LineAt(const QPoint &p) const {
  const int count = LineCount();
  if (count == 0 || p.x() < 0 || p.y() < 0 || p.x() >= viewport()->width() ||
      p.y() >= viewport()->height())
    return -1;
  qint64 line;
  if (ColumnCount == 0) {
    if (p.x() >= ColumnPixels) return -1;
    line = static_cast<qint64>(verticalScrollBar()->value()) + p.y() / RowPixels;
  } else {
    const int row = p.y() / RowPixels;
    // The strip below the last whole row belongs to no line; without this check it would give the
    // first line of the next column.
    if (row >= Rows) return -1;
    const qint64 column = horizontalScrollBar()->value() + p.x() / ColumnPixels;
    line = column * Rows + row;
  }
  return line < count ? static_cast<int>(line) : -1;
}

// The line nearest to a point that may lie outside the viewport or past the
// last line: the ends of a range selection made by dragging or with Shift.
int SlotListView::ClampedLineAt(const QPoint &p) const {
  const int count = LineCount();
  if (count == 0) return -1;
  qint64 line;
  if (ColumnCount == 0) {
    // A point above the viewport can make this negative, or one below it too large; the final
    // clamp brings it to the first or last line.
    line = FloorDiv(static_cast<qint64>(p.y()) + verticalOffset(), RowPixels);
  } else {
    const int column =
        std::clamp(FloorDiv(static_cast<qint64>(p.x()) + horizontalOffset(), ColumnPixels), 0,
                   std::max(LayoutColumns - 1, 0));
    // Clamped within the column, so a pointer dragged below it stays on the column's last row and
    // does not run on into the next column.
    const int row = std::clamp(FloorDiv(p.y(), RowPixels), 0, Rows - 1);
    line = static_cast<qint64>(column) * Rows + row;
  }
  return static_cast<int>(std::clamp<qint64>(line, 0, count - 1));
}

QModelIndex SlotListView::indexAt(const QPoint &point) const { return IndexOfLine(LineAt(point)); }

// Works in the bar's own units: a line number in one column, a column number otherwise. Targets
// before the start or past the end need no check, as the bar limits its value to its range.
void SlotListView::scrollTo(const QModelIndex &index, ScrollHint hint) {
  if (!index.isValid() || index.model() != Lines) return;
  const int line = index.row();
  QScrollBar *bar;
  int position, visible;
  if (ColumnCount == 0) {
    bar = verticalScrollBar();
    position = line;
    visible = Rows;
  } else {
    bar = horizontalScrollBar();
    position = line / Rows;
    visible = ColumnCount;
  }
  const int first = bar->value();
  switch (hint) {
    case PositionAtTop:
      bar->setValue(position);
      break;
    case PositionAtBottom:
      bar->setValue(position - visible + 1);
      break;
    case PositionAtCenter:
      bar->setValue(position - visible / 2);
      break;
    // Moves no further than needed: with 10 first and 5 visible, position 17 sets the bar to 13,
    // which shows 13 to 17.
    case EnsureVisible:
      if (position < first)
        bar->setValue(position);
      else if (position >= first + visible)
        bar->setValue(position - visible + 1);
      break;
  }
}

QModelIndex SlotListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
  const int count = LineCount();
  if (count == 0) return {};
  const int current = CurrentLine();
  // With no current line, whichever key is pressed starts at the first line.
  if (current < 0) return IndexOfLine(0);
  const qint64 page = ColumnCount == 0 ? Rows : static_cast<qint64>(Rows) * ColumnCount;
  // Left and Right move by a whole column, keeping the row; in a single column the step is 0 and
  // the line stays.
  const qint64 across = ColumnCount == 0 ? 0 : Rows;
  qint64 next = current;
  switch (action) {
    case MoveUp:
    case MovePrevious:
      next = current - 1;
      break;
    case MoveDown:
    case MoveNext:
      next = current + 1;
      break;
    case MoveLeft:
      next = current - across;
      break;
    case MoveRight:
      next = current + across;
      break;
    case MoveHome:
      next = 0;
      break;
    case MoveEnd:
      next = count - 1;
      break;
    case MovePageUp:
      next = current - page;
      break;
    case MovePageDown:
      next = current + page;
      break;
  }
  return IndexOfLine(static_cast<int>(std::clamp<qint64>(next, 0, count - 1)));
}

bool SlotListView::isIndexHidden(const QModelIndex &) const { return false; }

// The rectangle runs from where the selection started to where it is now;
// the lines between them in line order are selected, whatever the columns.
void SlotListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) {
  int from, to;
  // A rectangle of a single point is a plain click and has to hit a line exactly, so that a click
  // on empty space selects none. A larger one comes from a range, whose ends may lie off the lines
  // and are moved to the nearest.
  if (rect.topLeft() == rect.bottomRight()) {
    from = to = LineAt(rect.topLeft());
  } else {
    from = ClampedLineAt(rect.topLeft());
    to = ClampedLineAt(rect.bottomRight());
  }
  if (from < 0 || to < 0) {
    // The command is still carried out with an empty selection, so one that clears first does
    // clear.
    selectionModel()->select(QItemSelection(), command);
    return;
  }
  // A range dragged or extended upwards arrives reversed, while a selection range needs its top
  // line first.
  if (from > to) std::swap(from, to);
  selectionModel()->select(QItemSelection(IndexOfLine(from), IndexOfLine(to)), command);
}

void SlotListView::selectAll() {
  const int count = LineCount();
  if (count == 0 || selectionMode() == SingleSelection || selectionMode() == NoSelection) return;
  // One range covers all lines, so the cost of selecting does not grow with their number.
  selectionModel()->select(QItemSelection(IndexOfLine(0), IndexOfLine(count - 1)),
                           QItemSelectionModel::Select);
}

QRegion SlotListView::visualRegionForSelection(const QItemSelection &) const {
  // Only the visible lines are ever painted; repainting them all is cheap.
  return QRegion(viewport()->rect());
}

void SlotListView::keyboardSearch(const QString &) {
  // No type-ahead: letters typed into the listing select nothing.
}

void SlotListView::paintEvent(QPaintEvent *event) {
  QPainter painter(viewport());
  const int count = LineCount();
  const int first = FirstVisibleLine();
  const int last =
      static_cast<int>(std::min<qint64>(count, static_cast<qint64>(first) + VisibleLineCount()));
  const QModelIndex current = currentIndex();
  const bool focused = hasFocus();
  QAbstractItemDelegate *delegate = itemDelegate();
  QStyleOptionViewItem base;
  // The shared settings are filled in once and copied for each line; only rectangle, index and
  // state differ.
  initViewItemOption(&base);
  base.state |= QStyle::State_Enabled;
  const QItemSelectionModel *selection = selectionModel();
  for (int line = std::max(first, 0); line < last; ++line) {
    QStyleOptionViewItem option = base;
    option.rect = LineRect(line);
    // Lines outside the area to repaint are skipped before the delegate asks for their text, so a
    // small update fetches few lines.
    if (!option.rect.intersects(event->rect())) continue;
    const QModelIndex index = IndexOfLine(line);
    option.index = index;
    if (selection->isSelected(index)) option.state |= QStyle::State_Selected;
    if (focused && index == current) option.state |= QStyle::State_HasFocus;
    delegate->paint(&painter, option, index);
  }
}

void SlotListView::resizeEvent(QResizeEvent *event) {
  QAbstractItemView::resizeEvent(event);
  const int first = FirstVisibleLine();
  // Showing or hiding a scroll bar resizes the viewport and can lead back into this handler.
  // Relayout measures the frame's contents, not the viewport, so the nested pass arrives at the
  // same layout.
  Relayout();
  if (first > 0) scrollTo(IndexOfLine(first), PositionAtTop);
}

void SlotListView::changeEvent(QEvent *event) {
  QAbstractItemView::changeEvent(event);
  // A new font changes the row height, and a new style can change the thickness of the scroll
  // bars.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) Relayout();
}

void SlotListView::scrollContentsBy(int, int) {
  // The scroll bars count lines or columns, not pixels: repaint the visible lines.
  viewport()->update();
  // Relayout emits this signal too, so receivers hear of scrolling as well as of layout changes,
  // and may be told when the shown lines are in fact the same.
  emit ShownLinesChanged();
}
