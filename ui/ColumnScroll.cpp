#include "ui/ColumnScroll.h"

#include <QEvent>
#include <QScrollBar>

ColumnScroll::ColumnScroll(QWidget *Column, QWidget *Parent) : QScrollArea(Parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  // Tab goes to the column's controls, not to the area around them; the area
  // scrolls to the control that takes the focus.
  setFocusPolicy(Qt::NoFocus);
  // The page's colour shows through, as it did behind the bare column.
  viewport()->setAutoFillBackground(false);
  setWidget(Column);
  Column->setAutoFillBackground(false);
  // The column's width follows its content and the scroll bar's coming and going.
  Column->installEventFilter(this);
  verticalScrollBar()->installEventFilter(this);
}

QSize ColumnScroll::sizeHint() const {
  const QWidget *column = widget();
  const int bar = verticalScrollBar()->isVisible() ? verticalScrollBar()->sizeHint().width() : 0;
  // The width the column cannot do without: what stretches, stretches to it.
  const int width = column->minimumSizeHint().expandedTo(column->minimumSize()).width();
  return {width + bar + 2 * frameWidth(), column->sizeHint().height() + 2 * frameWidth()};
}

QSize ColumnScroll::minimumSizeHint() const {
  return {sizeHint().width(), 4 * fontMetrics().height()};
}

bool ColumnScroll::eventFilter(QObject *Watched, QEvent *Event) {
  switch (Event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
      updateGeometry();
      break;
    default:
      break;
  }
  return QScrollArea::eventFilter(Watched, Event);
}
