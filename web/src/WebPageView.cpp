#include "web/src/WebPageView.h"

#include "core/OAHashTable.h"

#include <algorithm>
#include <exception>

void WebPageView::ClearEvents() {
  ErrorText.clear();
  ListingReset = false;
  ScrollTo.reset();
  Animation.clear();
  MapRedrawn = false;
  Play = false;
}

void WebPageView::EnableControls(PageControls Group, bool On) {
  Enabled[static_cast<std::size_t>(Group)] = On;
}

void WebPageView::ResetListing() {
  // As a list view's reset does: the selection and the current line go.
  ListingReset = true;
  Selection.clear();
  Current.reset();
}

void WebPageView::HighlightLine(std::size_t Line) {
  const auto at = std::lower_bound(Selection.begin(), Selection.end(), Line);
  if (at == Selection.end() || *at != Line) Selection.insert(at, Line);
  Current = Line;
  ScrollTo = Line;
}

void WebPageView::GoToLine(std::size_t Line) {
  Current = Line;
  ScrollTo = Line;
}

std::string WebPageView::PaletteText(std::size_t Position) {
  return Position < Palette.size() ? Palette[Position] : std::string();
}

std::vector<std::size_t> WebPageView::PaletteSelection() {
  if (PaletteAt) return {*PaletteAt};
  return {};
}

void WebPageView::SetPalette(const std::vector<std::string> &Keys) {
  Palette = Keys;
  PaletteAt.reset();
}

void WebPageView::InsertPaletteItem(std::size_t Position, const std::string &Item) {
  Palette.insert(Palette.begin() + static_cast<std::ptrdiff_t>(std::min(Position, Palette.size())),
                 Item);
}

void WebPageView::RemovePaletteItem(std::size_t Position) {
  if (Position >= Palette.size()) return;
  Palette.erase(Palette.begin() + static_cast<std::ptrdiff_t>(Position));
  if (PaletteAt && *PaletteAt >= Palette.size()) PaletteAt.reset();
}

void WebPageView::SelectOnlyPaletteItem(std::size_t Position) {
  if (Position < Palette.size()) PaletteAt = Position;
}

void WebPageView::BeginBusy(const std::string &Message) {
  if (OnBusy) OnBusy(Message);
}

void WebPageView::EndBusy() noexcept {
  try {
    if (OnBusy) OnBusy({});
  } catch (...) {
    // Ending the busy note must not throw; the page clears it with the reply.
  }
}

void WebPageView::ShowError(const std::string &, const std::string &Text) {
  // The page has one alert: a second box of the same operation adds to it.
  if (!ErrorText.empty()) ErrorText += '\n';
  ErrorText += Text;
}
