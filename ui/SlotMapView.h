#pragma once
// The slot map's band above the slot listing. It draws the page's map (a
// summary per cell, see page/SlotMap.h) into a picture of its own size, redraws
// only the cells a key operation changed, and on top of the picture frames the
// lines the listing shows and marks the slots of the last probe path. With
// the keyboard's focus it shows a focus cell: the arrow keys, Home and End
// move it, and Enter acts as a click on it.

#include "page/SlotMap.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class SlotMapView : public QWidget {
  Q_OBJECT

 public:
  using TipSource = std::function<std::string(std::uint32_t Cell)>;
  using ShownSource = std::function<std::pair<int, int>()>;  // first and last slot, or -1
  using PointHook = std::function<void(const QPoint &)>;

  static constexpr int BandHeight = 40;

  explicit SlotMapView(QWidget *Parent = nullptr);

  // Map stays the page's; it is read until the next ShowMap.
  void ShowMap(const page::SlotMap &Map);
  void ShowCells(const page::SlotMap &Map, const std::vector<std::uint32_t> &Cells);
  void SetMarkedSlots(const std::vector<std::uint32_t> &Slots);
  // The slot a probe walk is at; -1 for none.
  void SetCurrentSlot(int Slot);

  void SetTipSource(TipSource Source) { Tip = std::move(Source); }
  void SetShownSource(ShownSource Source) { Shown = std::move(Source); }
  // Called with the point of a press, and of every move while a button is
  // held; Enter calls it with the focus cell's centre.
  void SetPointHook(PointHook Hook) { Point = std::move(Hook); }

  // The first slot of the focus cell.
  [[nodiscard]] std::uint32_t FocusSlot() const noexcept { return Focus; }

  // The colour a cell is drawn in now; for tests.
  [[nodiscard]] QRgb CellColour(std::uint32_t Cell) const;
  [[nodiscard]] bool IsMarked(std::uint32_t Cell) const;
  // In device pixels, with the band's device pixel ratio.
  [[nodiscard]] const QImage &Picture() const { return Cells; }

  QSize sizeHint() const override { return {400, BandHeight}; }

 signals:
  void Resized();

 protected:
  bool event(QEvent *Event) override;
  void paintEvent(QPaintEvent *Event) override;
  void mousePressEvent(QMouseEvent *Event) override;
  void mouseMoveEvent(QMouseEvent *Event) override;
  void keyPressEvent(QKeyEvent *Event) override;
  void focusInEvent(QFocusEvent *Event) override;
  void focusOutEvent(QFocusEvent *Event) override;
  void resizeEvent(QResizeEvent *Event) override;
  void changeEvent(QEvent *Event) override;

 private:
  // The map's and the path's colours for the palette shown.
  void TakeInks();
  void FillCell(std::uint32_t Cell);
  void Render();
  void Redraw();
  QRect RectOf(std::uint32_t Cell) const;
  // The focus cell, kept below the table's size as tables change.
  [[nodiscard]] std::uint32_t FocusCell() const;
  void MoveFocus(std::uint32_t Cell);

  const page::SlotMap *Map = nullptr;
  page::MapInks Inks;
  QColor PathColour;  // the listing frames the probe path's lines in it too
  QImage Cells;  // the cells alone, as large as the band they were laid out for, in device pixels
  std::vector<std::uint32_t> Marked;  // slots of the last probe path
  int Current = -1;                   // slot of the probe walk
  std::uint32_t Focus = 0;            // a slot: it stays put as the band is laid out again
  TipSource Tip;
  ShownSource Shown;
  PointHook Point;
};
