#include "ui/SlotMapView.h"

#include "ui/Accessibility.h"
#include "ui/PaletteInks.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QToolTip>

#include <algorithm>

namespace {

// Between and beyond the cells: a shade darker than the panel, so that empty
// cells stand out from it; in a dark palette, whose base is darker than its
// panels, a shade lighter.
QColor Surround(const QPalette &Palette) {
  const QColor window = Palette.color(QPalette::Window);
  return inks::KindOf(Palette) == page::PaletteKind::Dark ? window.lighter(135)
                                                          : window.darker(108);
}

// Device pixels from 0 to a logical coordinate: cell edges fall on whole
// device pixels, so that cells stay sharp at any scale.
int Device(int Logical, qreal Ratio) { return qRound(Logical * Ratio); }

QRect ToQRect(const page::CellRect &R) { return {R.X, R.Y, R.Width, R.Height}; }

}  // namespace

SlotMapView::SlotMapView(QWidget *Parent) : QWidget(Parent) {
  setMinimumHeight(BandHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Tab and a click give it the focus: every slot is reachable from the keyboard too.
  setFocusPolicy(Qt::StrongFocus);
  TakeInks();
}

void SlotMapView::TakeInks() {
  const page::Rgb base = inks::ToRgb(palette().color(QPalette::Active, QPalette::Base));
  const page::PaletteKind kind = inks::KindOf(palette());
  Inks = page::MapInksFor(kind, base);
  PathColour = inks::ToColour(page::PathInkFor(kind, base));
}

void SlotMapView::ShowMap(const page::SlotMap &M) {
  Map = &M;
  Redraw();
}

void SlotMapView::ShowCells(const page::SlotMap &M, const std::vector<std::uint32_t> &Changed) {
  if (Map != &M || Cells.isNull()) return ShowMap(M);
  for (const std::uint32_t cell : Changed)
    if (cell < Map->CellCount()) FillCell(cell);
  update();
}

void SlotMapView::SetMarkedSlots(const std::vector<std::uint32_t> &Slots) {
  Marked = Slots;
  update();
}

void SlotMapView::SetCurrentSlot(int Slot) {
  if (Slot == Current) return;
  Current = Slot;
  update();
}

void SlotMapView::Redraw() {
  Render();
  update();
}

// The picture has the band's size in device pixels, so that a scaled screen
// shows it pixel for pixel instead of blowing it up.
void SlotMapView::Render() {
  const qreal ratio = devicePixelRatioF();
  const QSize logical = size().expandedTo({1, 1});
  Cells = QImage(Device(logical.width(), ratio), Device(logical.height(), ratio),
                 QImage::Format_RGB32);
  Cells.setDevicePixelRatio(ratio);
  Cells.fill(Surround(palette()));
  if (Map != nullptr)
    for (std::uint32_t cell = 0; cell < Map->CellCount(); ++cell) FillCell(cell);
}

// A cell outside the picture belongs to a layout for another size of the band:
// the relayout that follows a resize draws it again.
void SlotMapView::FillCell(std::uint32_t Cell) {
  const page::CellRect r = Map->RectOf(Cell);
  const qreal ratio = Cells.devicePixelRatio();
  const int left = Device(r.X, ratio), right = Device(r.X + r.Width, ratio);
  const int top = Device(r.Y, ratio), bottom = Device(r.Y + r.Height, ratio);
  if (right > Cells.width() || bottom > Cells.height()) return;
  const page::Rgb c = page::CellColour(Map->Cell(Cell), Map->SlotsIn(Cell), Inks);
  const QRgb colour = qRgb(c.R, c.G, c.B);
  for (int y = top; y < bottom; ++y) {
    auto *line = reinterpret_cast<QRgb *>(Cells.scanLine(y));
    std::fill(line + left, line + right, colour);
  }
}

QRect SlotMapView::RectOf(std::uint32_t Cell) const { return ToQRect(Map->RectOf(Cell)); }

std::uint32_t SlotMapView::FocusCell() const {
  if (Map == nullptr || Map->CellCount() == 0) return 0;
  return std::min(Map->CellOfSlot(std::min(Focus, Map->Slots() - 1)), Map->CellCount() - 1);
}

// Screen readers hear the cell's slots and what they hold, as its tooltip tells.
void SlotMapView::MoveFocus(std::uint32_t Cell) {
  Focus = Map->FirstSlot(Cell);
  update();
  if (Tip) a11y::Announce(*this, QString::fromStdString(Tip(Cell)));
}

QRgb SlotMapView::CellColour(std::uint32_t Cell) const {
  if (Map == nullptr || Cell >= Map->CellCount()) return 0;
  const QRect r = RectOf(Cell);
  const qreal ratio = Cells.devicePixelRatio();
  const QPoint corner(Device(r.left(), ratio), Device(r.top(), ratio));
  return Cells.valid(corner) ? Cells.pixel(corner) : 0;
}

bool SlotMapView::IsMarked(std::uint32_t Cell) const {
  if (Map == nullptr) return false;
  return std::any_of(Marked.begin(), Marked.end(), [&](std::uint32_t Slot) {
    return Slot < Map->Slots() && Map->CellOfSlot(Slot) == Cell;
  });
}

void SlotMapView::paintEvent(QPaintEvent *) {
  // Moved to a screen of another scale: the picture follows.
  if (!qFuzzyCompare(Cells.devicePixelRatio(), devicePixelRatioF())) Render();
  QPainter painter(this);
  painter.fillRect(rect(), Surround(palette()));
  painter.drawImage(QPointF(0, 0), Cells);
  if (Map == nullptr || Map->CellCount() == 0) return;
  // Cells of a pixel or two get marks larger than themselves, or they would
  // not be seen.
  const bool tiny = Map->CellSide() < page::SlotMap::GapFromSide;

  // The lines the listing shows: an outline around their cells.
  if (Shown) {
    const auto [first, last] = Shown();
    if (first >= 0 && last >= first) {
      QRegion region;
      for (const page::CellRect &row :
           Map->RowsOfSlots(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last)))
        region += tiny ? ToQRect(row).adjusted(-2, -2, 2, 2) : ToQRect(row);
      QPainterPath outline;
      outline.addRegion(region);
      painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(outline.simplified());
    }
  }

  // The probe path: a bar along the bottom of each cell it examined, which
  // leaves the cell's own colour to be seen; a small box around a tiny cell.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(PathColour, 1));
  const int bar = std::max(2, Map->CellSide() / 6);
  for (const std::uint32_t slot : Marked) {
    if (slot >= Map->Slots()) continue;
    const QRect r = RectOf(Map->CellOfSlot(slot));
    if (tiny)
      painter.drawRect(QRect(r.center() - QPoint(2, 2), QSize(5, 5)));
    else
      painter.fillRect(QRect(r.left(), r.bottom() + 2 - bar, r.width() + 1, bar), PathColour);
  }
  // The focus cell: a ring in the text's colour on its edge inside a ring in
  // the background's around it, so that one of them stands out from any cell.
  if (hasFocus()) {
    const QRect r = RectOf(FocusCell());
    const QRect frame =
        tiny ? QRect(r.center() - QPoint(4, 4), QSize(9, 9)) : r.adjusted(0, 0, -1, -1);
    painter.setPen(QPen(palette().color(QPalette::Base), 1));
    painter.drawRect(frame.adjusted(-1, -1, 1, 1));
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.drawRect(frame);
  }
  // The slot a probe walk is at: a thick frame.
  if (Current >= 0 && static_cast<std::uint32_t>(Current) < Map->Slots()) {
    const QRect r = RectOf(Map->CellOfSlot(static_cast<std::uint32_t>(Current)));
    painter.setPen(QPen(PathColour, 3));
    painter.drawRect(tiny ? QRect(r.center() - QPoint(3, 3), QSize(7, 7))
                          : r.adjusted(1, 1, -1, -1));
  }
}

bool SlotMapView::event(QEvent *Event) {
  if (Event->type() == QEvent::ToolTip) {
    const auto *help = static_cast<QHelpEvent *>(Event);
    const auto cell = Map != nullptr ? Map->CellAt(help->pos().x(), help->pos().y()) : std::nullopt;
    const std::string text = cell && Tip ? Tip(*cell) : std::string();
    if (text.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), QString::fromStdString(text), this, RectOf(*cell));
    return true;
  }
  return QWidget::event(Event);
}

void SlotMapView::mousePressEvent(QMouseEvent *Event) {
  if (Event->button() != Qt::LeftButton) return;
  // The keyboard goes on from the cell clicked.
  if (Map != nullptr)
    if (const auto cell = Map->CellAt(Event->position().toPoint().x(),
                                      Event->position().toPoint().y()))
      Focus = Map->FirstSlot(*cell);
  if (Point) Point(Event->position().toPoint());
}

// Left and Right go one cell, Up and Down one row of cells, Home and End to
// the first and the last; Enter takes the listing to the focus cell.
void SlotMapView::keyPressEvent(QKeyEvent *Event) {
  if (Map == nullptr || Map->CellCount() == 0) return QWidget::keyPressEvent(Event);
  const std::uint32_t cell = FocusCell();
  const std::uint32_t last = Map->CellCount() - 1;
  const auto row = static_cast<std::uint32_t>(std::max(Map->Columns(), 1));
  switch (Event->key()) {
    case Qt::Key_Left:
      return MoveFocus(cell > 0 ? cell - 1 : 0);
    case Qt::Key_Right:
      return MoveFocus(std::min(cell + 1, last));
    case Qt::Key_Up:
      return MoveFocus(cell >= row ? cell - row : cell);
    case Qt::Key_Down:
      return MoveFocus(cell + row <= last ? cell + row : cell);
    case Qt::Key_Home:
      return MoveFocus(0);
    case Qt::Key_End:
      return MoveFocus(last);
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (Point) Point(RectOf(cell).center());
      return;
    default:
      return QWidget::keyPressEvent(Event);
  }
}

void SlotMapView::focusInEvent(QFocusEvent *Event) {
  QWidget::focusInEvent(Event);
  update();
}

void SlotMapView::focusOutEvent(QFocusEvent *Event) {
  QWidget::focusOutEvent(Event);
  update();
}

void SlotMapView::mouseMoveEvent(QMouseEvent *Event) {
  if (Event->buttons().testFlag(Qt::LeftButton) && Point) Point(Event->position().toPoint());
}

void SlotMapView::resizeEvent(QResizeEvent *Event) {
  QWidget::resizeEvent(Event);
  emit Resized();
}

void SlotMapView::changeEvent(QEvent *Event) {
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::PaletteChange) {
    TakeInks();
    Redraw();
  }
}
