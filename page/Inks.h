#pragma once
// The page's colours under light and dark palettes. A light palette keeps the
// listing's and the map's own colours; a dark one gets lighter variants of the
// same hues, each checked against the ground it is drawn on, so that text keeps
// a contrast of at least 4.5:1 (the usual rule for body text).

#include "page/SlotMap.h"

#include <array>

namespace page {

enum class PaletteKind { Light, Dark };

inline constexpr double TextContrast = 4.5;

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
[[nodiscard]] double Luminance(Rgb Colour) noexcept;
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
[[nodiscard]] double ContrastRatio(Rgb A, Rgb B) noexcept;
// A palette is dark when its text is lighter than the ground it stands on.
[[nodiscard]] PaletteKind KindOf(Rgb Ground, Rgb Text) noexcept;

// Ink mixed with white on a dark ground, with black on a light one, just far
// enough to reach Ratio against Ground. Mixing with white or black keeps the
// hue. An ink that reaches Ratio already comes back as it is.
[[nodiscard]] Rgb Lifted(Rgb Ink, Rgb Ground, double Ratio = TextContrast) noexcept;

// The listing's inks for probe counts 1, 2, 3 and 4 or more on Ground. The
// dark ones are chosen to stay apart for the common colour-vision
// deficiencies too.
[[nodiscard]] std::array<Rgb, 4> ProbeInksFor(PaletteKind Kind, Rgb Ground) noexcept;
// The map's inks around empty cells of the colour Empty.
[[nodiscard]] MapInks MapInksFor(PaletteKind Kind, Rgb Empty) noexcept;

// The colour of the probe path's marks in the listing and the map.
inline constexpr Rgb PathInk{230, 120, 0};
[[nodiscard]] Rgb PathInkFor(PaletteKind Kind, Rgb Ground) noexcept;

// A text colour of a light palette (Light) on Ground: as it is in a light
// palette, lifted to a lighter shade of its hue in a dark one.
[[nodiscard]] Rgb TextInkFor(Rgb Light, PaletteKind Kind, Rgb Ground) noexcept;

// The ink of a selected listing line on the highlight colour: white in a light
// palette; in a dark one white or black, whichever stands out more.
[[nodiscard]] Rgb SelectedInkFor(PaletteKind Kind, Rgb Highlight) noexcept;

}  // namespace page
