/*
 * Turns the page's CSS ground colours into numbers and derives from them the inks of the listing,
 * the slot map and the charts. The grounds are parsed first, since InksFor takes them as numbers
 * and picks the palette kind from the listing's two colours. Series colours are parsed only when
 * the palette is not light, so only then can a malformed one make InksFor throw.
 */
#include "web/src/WebInks.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace {

// A share of A mixed into B, as the window's charts mix their grid lines.
page::Rgb Mixed(page::Rgb A, page::Rgb B, double ShareOfA) {
  // Rounds to the nearest step where a bare cast would cut off: 200 over 20 at a share of 0.3
  // gives 60 + 14 = 74. The share must lie between 0 and 1 for the result to fit a byte.
  const auto mix = [&](std::uint8_t X, std::uint8_t Y) {
    return static_cast<std::uint8_t>(std::lround(X * ShareOfA + Y * (1.0 - ShareOfA)));
  };
  return {mix(A.R, B.R), mix(A.G, B.G), mix(A.B, B.B)};
}

// Lines and bars stand out from the ground at 3:1, as graphics need to.
constexpr double GraphicsContrast = 3.0;

[[noreturn]] void Unreadable(const std::string &Text) {
  throw std::invalid_argument("Not a colour: '" + Text + "'.");
}

}  // namespace

page::Rgb ParseCssColour(const std::string &Text) {
  std::array<int, 3> channels{};
  const char *at = Text.data();
  const char *const end = Text.data() + Text.size();
  // Only the six-digit form is taken here; "#fff" falls to the other branch and is refused for
  // want of a bracket.
  if (Text.size() == 7 && Text[0] == '#') {
    for (std::size_t i = 0; i < 3; ++i) {
      const char *from = Text.data() + 1 + 2 * i;
      // Parsing stops at the first character that is no hex digit, so "#1g77b4" ends one short and
      // is refused.
      if (std::from_chars(from, from + 2, channels[i], 16).ptr != from + 2) Unreadable(Text);
    }
  } else {
    const std::string_view text(Text);
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos || (text.substr(0, open) != "rgb" && text.substr(0, open) != "rgba"))
      Unreadable(Text);
    at += open + 1;
    for (std::size_t i = 0; i < 3; ++i) {
      while (at < end && (*at == ' ' || (i > 0 && *at == ','))) ++at;
      const auto [next, error] = std::from_chars(at, end, channels[i]);
      // The channels are ints so that 300 can be read and then refused instead of wrapping in a
      // byte.
      if (error != std::errc() || channels[i] < 0 || channels[i] > 255) Unreadable(Text);
      at = next;
    }
    while (at < end && *at == ' ') ++at;
    // A comma after the third number starts the alpha value, which is ignored: "rgba(0, 84, 166,
    // 0.5)" gives 0, 84, 166.
    if (at == end || (*at != ')' && *at != ',')) Unreadable(Text);
  }
  return {static_cast<std::uint8_t>(channels[0]), static_cast<std::uint8_t>(channels[1]),
          static_cast<std::uint8_t>(channels[2])};
}

PageGrounds ParseGrounds(const GroundTexts &Texts) {
  // The order must match the fields of PageGrounds.
  return {ParseCssColour(Texts.Listing), ParseCssColour(Texts.Text),
          ParseCssColour(Texts.Highlight), ParseCssColour(Texts.Map), ParseCssColour(Texts.Chart)};
}

std::string CssColour(page::Rgb Colour) {
  return "rgb(" + std::to_string(Colour.R) + ", " + std::to_string(Colour.G) + ", " +
         std::to_string(Colour.B) + ")";
}

PageInks InksFor(const PageGrounds &Grounds, const std::vector<std::string> &Series) {
  PageInks inks;
  const page::PaletteKind kind = page::KindOf(Grounds.Listing, Grounds.Text);
  inks.Kind = kind;
  inks.Probes = page::ProbeInksFor(kind, Grounds.Listing);
  inks.Selected = page::SelectedInkFor(kind, Grounds.Highlight);
  inks.Path = page::PathInkFor(kind, Grounds.Listing);
  inks.Map = page::MapInksFor(kind, Grounds.Map);
  // Derived a second time because the map may have another ground than the listing.
  inks.MapPath = page::PathInkFor(kind, Grounds.Map);
  if (kind == page::PaletteKind::Light) {
    inks.Charts.Series = Series;
    return inks;
  }
  // The charts as the window's in a dark palette: the text lifted to read on
  // the ground, the grid and the axes' lines shades of it, each series lifted
  // from its own colour.
  const page::Rgb text = page::Lifted(Grounds.Text, Grounds.Chart);
  inks.Charts.Text = CssColour(text);
  // The smaller share of text keeps the grid fainter than the axes' lines below.
  inks.Charts.Grid = CssColour(Mixed(text, Grounds.Chart, 0.3));
  inks.Charts.Line = CssColour(Mixed(text, Grounds.Chart, 0.6));
  for (const std::string &colour : Series)
    inks.Charts.Series.push_back(
        CssColour(page::Lifted(ParseCssColour(colour), Grounds.Chart, GraphicsContrast)));
  return inks;
}
