#pragma once
// The page's inks for the grounds its style sheet gives it, from the same
// palette logic as the window's (page/Inks.h): the style sheet owns the
// grounds, as a palette does in the window, and the inks follow from them.

#include "page/Inks.h"
#include "page/SlotMap.h"

#include <array>
#include <string>
#include <vector>

// The grounds as the page's computed style writes them.
struct GroundTexts {
  std::string Listing, Text, Highlight, Map, Chart;
};

// The grounds.
struct PageGrounds {
  page::Rgb Listing{255, 255, 255};  // the listing's background
  page::Rgb Text{0, 0, 0};           // the listing's text
  page::Rgb Highlight{0, 84, 166};   // a selected line's background
  page::Rgb Map{255, 255, 255};      // behind the slot map: its empty cells
  page::Rgb Chart{255, 255, 255};    // behind the charts
};

struct ChartInks {
  std::string Text, Grid, Line;      // empty in a light palette: the charts' own
  std::vector<std::string> Series;   // as given in a light palette
};

struct PageInks {
  page::PaletteKind Kind = page::PaletteKind::Light;
  std::array<page::Rgb, 4> Probes = page::ProbeInks;
  page::Rgb Selected{255, 255, 255};
  page::Rgb Path = page::PathInk;     // the probe path's mark in the listing
  page::MapInks Map;
  page::Rgb MapPath = page::PathInk;  // and on the map
  ChartInks Charts;
};

// A colour as CSS writes it ("#1f77b4", "rgb(0, 84, 166)", "rgba(...)");
// throws std::invalid_argument naming the text otherwise.
[[nodiscard]] page::Rgb ParseCssColour(const std::string &Text);
// Throws as ParseCssColour does; each colour is read before any is used.
[[nodiscard]] PageGrounds ParseGrounds(const GroundTexts &Texts);
// "rgb(r, g, b)", as a browser's computed style gives it.
[[nodiscard]] std::string CssColour(page::Rgb Colour);

// The palette is dark when the listing's text is lighter than its ground, as
// the window decides from its palette's base and text. Series are the charts'
// light colours, in CSS.
[[nodiscard]] PageInks InksFor(const PageGrounds &Grounds, const std::vector<std::string> &Series);
