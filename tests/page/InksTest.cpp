// The page's colours under light and dark palettes: contrast against the
// grounds they are drawn on, light colours left as they were, and the probe
// counts told apart under simulated colour-vision deficiencies.

#include "page/Inks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using page::PaletteKind;
using page::Rgb;

constexpr Rgb White{255, 255, 255};

// Grounds of dark palettes seen in the wild: black, the usual Fusion dark
// bases and windows, and a bluish one.
constexpr std::array<Rgb, 6> DarkGrounds{Rgb{0, 0, 0},    Rgb{25, 25, 25},   Rgb{35, 38, 41},
                                         Rgb{42, 42, 42}, Rgb{53, 53, 53},   Rgb{30, 30, 46}};

void ExpectReadable(Rgb Ink, Rgb Ground, const char *What) {
  EXPECT_GE(page::ContrastRatio(Ink, Ground), page::TextContrast)
      << What << " (" << +Ink.R << "," << +Ink.G << "," << +Ink.B << ") on (" << +Ground.R << ","
      << +Ground.G << "," << +Ground.B << ")";
}

// Catches a luminance without the sRGB curve or a ratio upside down.
TEST(Contrast, KnownRatios) {
  EXPECT_NEAR(page::ContrastRatio({0, 0, 0}, White), 21.0, 1e-9);
  EXPECT_NEAR(page::ContrastRatio(White, {0, 0, 0}), 21.0, 1e-9);
  EXPECT_NEAR(page::ContrastRatio({119, 119, 119}, White), 4.48, 0.01);
  EXPECT_NEAR(page::ContrastRatio({0, 0, 255}, White), 8.59, 0.01);
  EXPECT_DOUBLE_EQ(page::ContrastRatio({42, 42, 42}, {42, 42, 42}), 1.0);
}

TEST(Contrast, PaletteKindFromGroundAndText) {
  EXPECT_EQ(page::KindOf({239, 239, 239}, {0, 0, 0}), PaletteKind::Light);
  EXPECT_EQ(page::KindOf({53, 53, 53}, {255, 255, 255}), PaletteKind::Dark);
  EXPECT_EQ(page::KindOf({30, 30, 46}, {205, 214, 244}), PaletteKind::Dark);
}

// A light palette keeps every colour exactly as it was: catches a light
// palette that is "improved" behind the screenshots' and tests' backs.
TEST(Inks, LightPaletteKeepsItsColours) {
  for (const Rgb ground : {White, Rgb{239, 239, 239}}) {
    EXPECT_EQ(page::ProbeInksFor(PaletteKind::Light, ground), page::ProbeInks);
    EXPECT_EQ(page::PathInkFor(PaletteKind::Light, ground), page::PathInk);
    EXPECT_EQ(page::TextInkFor({176, 0, 0}, PaletteKind::Light, ground), (Rgb{176, 0, 0}));
    EXPECT_EQ(page::SelectedInkFor(PaletteKind::Light, {48, 140, 198}), White);
  }
  const page::MapInks inks = page::MapInksFor(PaletteKind::Light, White);
  const page::MapInks before;
  EXPECT_EQ(inks.Empty, before.Empty);
  EXPECT_EQ(inks.Deleted, before.Deleted);
  EXPECT_EQ(inks.Probes, before.Probes);
  // On white the light inks stay at about 4:1 or more (red 4.0, grey 3.95).
  for (const Rgb ink : page::ProbeInks) EXPECT_GE(page::ContrastRatio(ink, White), 3.9);
}

// Every dark ink reaches 4.5:1 on every dark ground: catches an ink chosen
// for one ground that fades on a lighter one, and a lift that stops short.
TEST(Inks, DarkInksReadOnDarkGrounds) {
  for (const Rgb ground : DarkGrounds) {
    for (const Rgb ink : page::ProbeInksFor(PaletteKind::Dark, ground))
      ExpectReadable(ink, ground, "probe ink");
    const page::MapInks map = page::MapInksFor(PaletteKind::Dark, ground);
    EXPECT_EQ(map.Empty, ground);
    ExpectReadable(map.Deleted, ground, "deleted");
    for (const Rgb ink : map.Probes) ExpectReadable(ink, ground, "map ink");
    ExpectReadable(page::PathInkFor(PaletteKind::Dark, ground), ground, "path");
    for (const Rgb light : {Rgb{0, 0, 255}, Rgb{176, 0, 0}})
      ExpectReadable(page::TextInkFor(light, PaletteKind::Dark, ground), ground, "label");
  }
  // Selected lines on the highlights of common dark palettes.
  for (const Rgb highlight : {Rgb{42, 130, 218}, Rgb{61, 174, 233}, Rgb{0, 120, 215}})
    ExpectReadable(page::SelectedInkFor(PaletteKind::Dark, highlight), highlight, "selected");
}

double Hue(Rgb C) {
  const double r = C.R, g = C.G, b = C.B;
  return std::atan2(std::sqrt(3.0) * (g - b), 2 * r - g - b);
}

// Dark mode's colours are lighter shades of the light ones' hues: catches a
// lift that drifts towards another colour.
TEST(Inks, DarkVariantsKeepTheirHue) {
  for (const Rgb light : {Rgb{0, 0, 255}, Rgb{176, 0, 0}}) {
    const Rgb dark = page::TextInkFor(light, PaletteKind::Dark, {53, 53, 53});
    EXPECT_GT(page::Luminance(dark), page::Luminance(light));
    EXPECT_NEAR(Hue(dark), Hue(light), 0.02);
  }
  const auto light = page::ProbeInks;
  const auto dark = page::ProbeInksFor(PaletteKind::Dark, {42, 42, 42});
  for (const std::size_t i : {1u, 2u}) EXPECT_NEAR(Hue(dark[i]), Hue(light[i]), 0.02) << i;
  for (const std::size_t i : {0u, 3u}) EXPECT_TRUE(dark[i].R == dark[i].G && dark[i].G == dark[i].B);
}

// --- Colour vision ---------------------------------------------------------
// Machado, Oliveira and Fernandes (2009), severity 1.0, applied in linear RGB;
// distances in CIELAB (D65).

using Matrix = std::array<std::array<double, 3>, 3>;
struct Vision {
  const char *Name;
  Matrix M;
};
constexpr std::array<Vision, 4> Visions{{
    {"typical", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
}};

double Linear(std::uint8_t C) {
  const double c = C / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::array<double, 3> Lab(Rgb C, const Matrix &M) {
  const std::array<double, 3> in{Linear(C.R), Linear(C.G), Linear(C.B)};
  std::array<double, 3> v{};
  for (std::size_t i = 0; i < 3; ++i)
    v[i] = std::clamp(M[i][0] * in[0] + M[i][1] * in[1] + M[i][2] * in[2], 0.0, 1.0);
  const double x = (0.4124564 * v[0] + 0.3575761 * v[1] + 0.1804375 * v[2]) / 0.95047;
  const double y = 0.2126729 * v[0] + 0.7151522 * v[1] + 0.0721750 * v[2];
  const double z = (0.0193339 * v[0] + 0.1191920 * v[1] + 0.9503041 * v[2]) / 1.08883;
  const auto f = [](double t) {
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
  };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// Every pair of inks at least this far apart (CIE76): far more than the 2-3
// units of a just-noticeable difference, so that the inks read as different
// colours and not as shades of one.
constexpr double ApartAtLeast = 20.0;

void ExpectApart(const std::vector<Rgb> &Inks, const char *Palette) {
  for (const Vision &vision : Visions)
    for (std::size_t a = 0; a < Inks.size(); ++a)
      for (std::size_t b = a + 1; b < Inks.size(); ++b) {
        const auto la = Lab(Inks[a], vision.M), lb = Lab(Inks[b], vision.M);
        const double distance = std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
        EXPECT_GE(distance, ApartAtLeast)
            << Palette << ", " << vision.Name << ": inks " << a << " and " << b;
      }
}

// The four probe-count inks, and in the map the deleted colour with them,
// stay apart for protanopes, deuteranopes and tritanopes in both palettes.
// Catches a dark red and grey that merge for protanopes, and a dark deleted
// green that merges with the red for deuteranopes.
TEST(ColourVision, ProbeInksStayApart) {
  for (const PaletteKind kind : {PaletteKind::Light, PaletteKind::Dark}) {
    const char *name = kind == PaletteKind::Light ? "light" : "dark";
    const Rgb ground = kind == PaletteKind::Light ? White : Rgb{42, 42, 42};
    const auto probes = page::ProbeInksFor(kind, ground);
    ExpectApart({probes.begin(), probes.end()}, name);
    const page::MapInks map = page::MapInksFor(kind, ground);
    std::vector<Rgb> cells(map.Probes.begin(), map.Probes.end());
    cells.push_back(map.Deleted);
    ExpectApart(cells, name);
  }
}

}  // namespace
