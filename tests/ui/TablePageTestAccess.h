#pragma once
// What the table page's tests read that the window itself never asks: the page
// names this struct its friend.

#include "ui/ProbeWalk.h"
#include "ui/TablePage.h"

struct TablePageTestAccess {
  // Whether the listing is walking a probe path ("Animate probes").
  [[nodiscard]] static bool Animating(const TablePage &Page) { return Page.Ui.Walk->Running(); }
  // The controls, for a view of the page outside it (the scale benchmark).
  [[nodiscard]] static const TablePageWidgets &Widgets(const TablePage &Page) { return Page.Ui; }
};
