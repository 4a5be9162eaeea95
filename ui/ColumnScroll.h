#pragma once
// A page's column of settings in a scroll area of its own: as wide as the
// column wants, plus the scroll bar while one shows, and only as tall as the
// page gives it. At the window's default size and fonts nothing scrolls; with
// larger fonts or a smaller window the column scrolls rather than being cut
// or pushing the listing and the charts out of the window.

#include <QScrollArea>

class ColumnScroll final : public QScrollArea {
 public:
  // Takes Column as the area's widget.
  ColumnScroll(QWidget *Column, QWidget *Parent);

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;
};
