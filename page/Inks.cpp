/*
 * Picks inks by measured contrast. Channels are made linear and weighted into a luminance, and two
 * luminances give a ratio. Lifted mixes an ink towards white or black until that ratio is met; the
 * functions for dark palettes pass their lighter variants through it, while light palettes get
 * fixed inks back unchanged.
 */
#include "page/Inks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace page {
namespace {

constexpr Rgb White{255, 255, 255};
constexpr Rgb Black{0, 0, 0};

// Lighter variants of ProbeInks: white, a light blue, a light red and a light
// grey. The grey sits far enough from the red that protanopes, who see the
// red darker, still tell them apart.
constexpr std::array<Rgb, 4> DarkProbeInks{Rgb{255, 255, 255}, Rgb{150, 150, 255},
                                           Rgb{255, 110, 110}, Rgb{185, 185, 185}};
// A green light enough to stand apart from the light red for deuteranopes.
constexpr Rgb DarkDeleted{50, 240, 80};
constexpr Rgb DarkPath{255, 150, 50};

double Linear(std::uint8_t Channel) noexcept {
  const double c = Channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Rgb Mix(Rgb From, Rgb To, int Step, int Steps) noexcept {
  const auto channel = [&](std::uint8_t A, std::uint8_t B) {
    // Adding half of Steps rounds to nearest: from 0 to 255 at step 32 of 64 gives (8160 + 32) /
    // 64 = 128.
    return static_cast<std::uint8_t>((A * (Steps - Step) + B * Step + Steps / 2) / Steps);
  };
  return {channel(From.R, To.R), channel(From.G, To.G), channel(From.B, To.B)};
}

}  // namespace

double Luminance(Rgb Colour) noexcept {
  return 0.2126 * Linear(Colour.R) + 0.7152 * Linear(Colour.G) + 0.0722 * Linear(Colour.B);
}

double ContrastRatio(Rgb A, Rgb B) noexcept {
  const double a = Luminance(A), b = Luminance(B);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

PaletteKind KindOf(Rgb Ground, Rgb Text) noexcept {
  return Luminance(Text) > Luminance(Ground) ? PaletteKind::Dark : PaletteKind::Light;
}

Rgb Lifted(Rgb Ink, Rgb Ground, double Ratio) noexcept {
  // Near luminance 0.18 white and black contrast about equally with the ground, roughly 4.6:1
  // each, so the end chosen here can reach the default ratio on any ground.
  const Rgb towards = Luminance(Ground) < 0.18 ? White : Black;
  constexpr int steps = 64;
  // Step 0 is the ink itself, and the first step to pass is the smallest change.
  for (int step = 0; step < steps; ++step) {
    const Rgb ink = Mix(Ink, towards, step, steps);
    if (ContrastRatio(ink, Ground) >= Ratio) return ink;
  }
  // For a larger Ratio this end colour may still fall short; it is the most this direction offers.
  return towards;
}

std::array<Rgb, 4> ProbeInksFor(PaletteKind Kind, Rgb Ground) noexcept {
  if (Kind == PaletteKind::Light) return ProbeInks;
  std::array<Rgb, 4> inks = DarkProbeInks;
  for (Rgb &ink : inks) ink = Lifted(ink, Ground);
  return inks;
}

MapInks MapInksFor(PaletteKind Kind, Rgb Empty) noexcept {
  MapInks inks;
  inks.Empty = Empty;
  if (Kind == PaletteKind::Dark) {
    inks.Deleted = Lifted(DarkDeleted, Empty);
    inks.Probes = ProbeInksFor(Kind, Empty);
  }
  return inks;
}

Rgb PathInkFor(PaletteKind Kind, Rgb Ground) noexcept {
  return Kind == PaletteKind::Light ? PathInk : Lifted(DarkPath, Ground);
}

Rgb TextInkFor(Rgb Light, PaletteKind Kind, Rgb Ground) noexcept {
  return Kind == PaletteKind::Light ? Light : Lifted(Light, Ground);
}

Rgb SelectedInkFor(PaletteKind Kind, Rgb Highlight) noexcept {
  if (Kind == PaletteKind::Light) return White;
  return ContrastRatio(White, Highlight) >= ContrastRatio(Black, Highlight) ? White : Black;
}

}  // namespace page
