#include "ui/PaletteInks.h"

#include <QEvent>
#include <QLabel>
#include <QObject>

namespace inks {
namespace {

// Sets its label's text colour again whenever the label's palette changes,
// as it does when the application's palette does.
class TextInkKeeper final : public QObject {
 public:
  TextInkKeeper(QLabel *Of, page::Rgb LightInk) : QObject(Of), Label(Of), Light(LightInk) {
    // The window paints on the button colour, and a label would draw its
    // text in the button text's colour rather than in its own.
    Label->setForegroundRole(QPalette::WindowText);
    Apply();
  }

  bool eventFilter(QObject *Watched, QEvent *Event) override {
    if (Watched == Label && Event->type() == QEvent::PaletteChange) Apply();
    return false;
  }

 private:
  void Apply() {
    QPalette palette = Label->palette();
    const page::Rgb ground = ToRgb(palette.color(QPalette::Window));
    const QColor ink = ToColour(page::TextInkFor(Light, KindOf(palette), ground));
    // Setting the same colour again would change nothing but send another event.
    if (palette.color(QPalette::WindowText) == ink &&
        palette.isBrushSet(QPalette::Active, QPalette::WindowText))
      return;
    palette.setColor(QPalette::WindowText, ink);
    Label->setPalette(palette);
  }

  QLabel *Label;
  page::Rgb Light;
};

}  // namespace

page::Rgb ToRgb(const QColor &Colour) noexcept {
  return {static_cast<std::uint8_t>(Colour.red()), static_cast<std::uint8_t>(Colour.green()),
          static_cast<std::uint8_t>(Colour.blue())};
}

QColor ToColour(page::Rgb Colour) { return {Colour.R, Colour.G, Colour.B}; }

page::PaletteKind KindOf(const QPalette &Palette) {
  return page::KindOf(ToRgb(Palette.color(QPalette::Active, QPalette::Base)),
                      ToRgb(Palette.color(QPalette::Active, QPalette::Text)));
}

const ListingInks &ListingInksFor(const QPalette &Palette) {
  static QColor base, highlight, text;
  static ListingInks inks;
  const QColor b = Palette.color(QPalette::Active, QPalette::Base);
  const QColor h = Palette.color(QPalette::Active, QPalette::Highlight);
  const QColor t = Palette.color(QPalette::Active, QPalette::Text);
  if (b == base && h == highlight && t == text && inks.Selected.isValid()) return inks;
  base = b;
  highlight = h;
  text = t;
  const page::PaletteKind kind = KindOf(Palette);
  const auto probes = page::ProbeInksFor(kind, ToRgb(b));
  for (std::size_t i = 0; i < probes.size(); ++i) inks.Probes[i] = ToColour(probes[i]);
  inks.Selected = ToColour(page::SelectedInkFor(kind, ToRgb(h)));
  return inks;
}

void KeepTextInk(QLabel *Label, page::Rgb Light) {
  Label->installEventFilter(new TextInkKeeper(Label, Light));
}

}  // namespace inks
