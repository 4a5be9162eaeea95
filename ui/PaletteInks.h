#pragma once
// The page's colours (page/Inks.h) for the palette a widget shows, and labels
// whose text keeps its own colour readable when the palette turns dark.

#include "page/Inks.h"

#include <QColor>
#include <QPalette>

#include <array>

class QLabel;

namespace inks {

[[nodiscard]] page::Rgb ToRgb(const QColor &Colour) noexcept;
[[nodiscard]] QColor ToColour(page::Rgb Colour);

// Dark when the palette's text is lighter than its base.
[[nodiscard]] page::PaletteKind KindOf(const QPalette &Palette);

// The owner-drawn listing's inks on Palette's base and highlight.
struct ListingInks {
  std::array<QColor, 4> Probes;
  QColor Selected;
};
// Kept for the last palette asked about: lines are drawn hundreds at a time.
[[nodiscard]] const ListingInks &ListingInksFor(const QPalette &Palette);

// Label's text in Light under a light palette and in a lighter shade of it
// under a dark one, also after the palette changes.
void KeepTextInk(QLabel *Label, page::Rgb Light);

}  // namespace inks
