/*
 * Turns each control of the page into one operation on the shared State and View, and answers the
 * page's read-only queries from what those operations left behind. Controls go through Run, which
 * clears the view's events, performs the operation and turns an exception into an error shown in
 * the view. Queries are const and bypass Run, so they leave the events alone; those that build
 * text return an empty string where it can't be built. Colours is kept apart from State and is
 * replaced by SetColours alone.
 */
#include "web/src/WebTable.h"

#include "core/ErrorText.h"
#include "page/Legend.h"
#include "page/PageOperations.h"
#include "page/PageText.h"
#include "page/StaleSettings.h"

#include <algorithm>

WebTable::WebTable() {
  page::InitPageTexts(View);
  page::FillKeyPalette(View);
  page::ShowSettingsState(State, View);
}

// Events are cleared before Op, so what the view holds afterwards stems from this call. An
// exception stops here but nothing is rolled back: changes Op made to State or View before
// throwing remain.
template <typename Operation>
void WebTable::Run(Operation &&Op) {
  View.ClearEvents();
  try {
    Op();
  } catch (...) {
    View.ShowError("Slotwise", CurrentErrorText());
  }
}

void WebTable::CreateTable() {
  Run([&] { page::CreateTable(State, View); });
}
void WebTable::ClearTable() {
  Run([&] { page::ClearTable(State, View); });
}
void WebTable::AddKey() {
  Run([&] { page::AddKey(State, View); });
}
void WebTable::FindKey() {
  Run([&] { page::FindKey(State, View); });
}
void WebTable::DeleteKey() {
  Run([&] { page::DeleteKey(State, View); });
}
void WebTable::KeyChanged() {
  Run([&] { page::ShowKeyHash(State, View, View.Key); });
}
void WebTable::ClickLine(std::size_t Line) {
  Run([&] {
    // A line past the end of the listing leaves the selection and key box as they were.
    if (Line >= page::ListingLineCount(State)) return;
    View.Selection = {Line};
    View.Current = Line;
    page::ClickListingLine(State, View);
    // Must follow ClickListingLine, which puts the line's key into the box this hash is computed
    // from.
    page::ShowKeyHash(State, View, View.Key);
  });
}
void WebTable::ClickMap(int X, int Y) {
  Run([&] { page::ClickSlotMap(State, View, X, Y); });
}
void WebTable::BandChanged() {
  Run([&] { page::ShowSlotMap(State, View); });
}
void WebTable::StepBack() {
  Run([&] { page::StepBack(State, View); });
}
void WebTable::StepForward() {
  Run([&] { page::StepForward(State, View); });
}
void WebTable::StepEnd() {
  Run([&] { page::StepEnd(State, View); });
}
void WebTable::GoToStep(std::size_t Index) {
  Run([&] { page::GoToStep(State, View, Index); });
}
void WebTable::SetColours(const GroundTexts &Grounds, const std::vector<std::string> &Series) {
  Run([&] {
    // The new inks are built in full before the assignment, so if parsing throws, the old ones
    // stay in use.
    Colours = InksFor(ParseGrounds(Grounds), Series);
    View.MapRedrawn = State.Map.CellCount() > 0;
  });
}
void WebTable::SettingsChanged() {
  Run([&] { page::ShowSettingsState(State, View); });
}

std::size_t WebTable::LineCount() const noexcept { return page::ListingLineCount(State); }

std::vector<std::string> WebTable::Lines(std::size_t First, std::size_t Count) const {
  std::vector<std::string> lines;
  const std::size_t end = std::min(LineCount(), First + std::min(Count, LineCount()));
  for (std::size_t i = First; i < end; ++i) {
    // Keys in the table always hash; an empty line stands in otherwise, as in the window.
    try {
      lines.push_back(page::ListingLine(State, i));
    } catch (...) {
      // The placeholder keeps entry i at line First + i, matching LineInks.
      lines.emplace_back();
    }
  }
  return lines;
}

std::vector<int> WebTable::LineInks(std::size_t First, std::size_t Count) const {
  std::vector<int> inks;
  const std::size_t end = std::min(LineCount(), First + std::min(Count, LineCount()));
  for (std::size_t i = First; i < end; ++i) {
    // Binary search requires View.Selection to stay in ascending order.
    const bool selected = std::binary_search(View.Selection.begin(), View.Selection.end(), i);
    inks.push_back(static_cast<int>(page::InkOfLine(State, i, selected)));
  }
  return inks;
}

std::string WebTable::MapTip(int X, int Y) const {
  const auto cell = State.Map.CellAt(X, Y);
  if (!cell) return {};
  try {
    return page::SlotMapTip(State, *cell);
  } catch (...) {
    return {};
  }
}

MapFocusCell WebTable::MapFocus(std::size_t Slot, const std::string &Key) const {
  const page::SlotMap &map = State.Map;
  MapFocusCell focus;
  if (map.CellCount() == 0 || map.Slots() == 0) return focus;
  const std::uint32_t last = map.CellCount() - 1;
  // Slot is capped while still a size_t, since narrowing a large value first could wrap it to an
  // unrelated slot.
  std::uint32_t cell = std::min(
      map.CellOfSlot(static_cast<std::uint32_t>(std::min<std::size_t>(Slot, map.Slots() - 1))), last);
  const auto row = static_cast<std::uint32_t>(std::max(map.Columns(), 1));
  if (Key == "ArrowLeft") cell = cell > 0 ? cell - 1 : 0;
  else if (Key == "ArrowRight") cell = std::min(cell + 1, last);
  else if (Key == "ArrowUp") cell = cell >= row ? cell - row : cell;
  else if (Key == "ArrowDown") cell = cell + row <= last ? cell + row : cell;
  else if (Key == "Home") cell = 0;
  else if (Key == "End") cell = last;
  focus.Slot = map.FirstSlot(cell);
  const page::CellRect r = map.RectOf(cell);
  focus.Rect = {r.X, r.Y, r.Width, r.Height};
  try {
    focus.Tip = page::SlotMapTip(State, cell);
  } catch (...) {
    focus.Tip.clear();
  }
  return focus;
}

double WebTable::MapSlotAt(int X, int Y) const {
  const auto cell = State.Map.CellAt(X, Y);
  return cell ? static_cast<double>(State.Map.FirstSlot(*cell)) : -1;
}

std::string WebTable::LineTip(std::size_t Line) const {
  try {
    return page::SlotLegend(State, Line);
  } catch (...) {
    return {};
  }
}

std::vector<std::uint8_t> WebTable::MapPixels() const {
  const int width = View.Band.Width, height = View.Band.Height;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(std::max(width, 0)) *
                                       static_cast<std::size_t>(std::max(height, 0)) * 4,
                                   0);
  const page::SlotMap &map = State.Map;
  // Until the map is laid out for the band's present size, the result is a fully transparent image
  // of that size.
  if (!map.LaidOutFor(map.Slots(), width, height) || map.Slots() == 0) return pixels;
  const page::MapInks &inks = Colours.Map;
  for (std::uint32_t c = 0; c < map.CellCount(); ++c) {
    const page::CellRect r = map.RectOf(c);
    const page::Rgb colour = page::CellColour(map.Cell(c), map.SlotsIn(c), inks);
    // Cells are clipped to the band, which keeps the index below inside the buffer.
    for (int y = std::max(r.Y, 0); y < std::min(r.Y + r.Height, height); ++y) {
      for (int x = std::max(r.X, 0); x < std::min(r.X + r.Width, width); ++x) {
        // Rows are stored top to bottom, four bytes a pixel: at width 100, x 3 and y 2 start at
        // (200 + 3) * 4 = 812.
        const std::size_t at =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
             static_cast<std::size_t>(x)) * 4;
        pixels[at] = colour.R;
        pixels[at + 1] = colour.G;
        pixels[at + 2] = colour.B;
        pixels[at + 3] = 255;
      }
    }
  }
  return pixels;
}

// Rectangles are flattened into one list, so two rows give eight numbers.
std::vector<int> WebTable::MapFrame(std::size_t First, std::size_t Last) const {
  std::vector<int> rects;
  if (State.Map.CellCount() == 0) return rects;
  for (const page::CellRect &r :
       State.Map.RowsOfSlots(static_cast<std::uint32_t>(First), static_cast<std::uint32_t>(Last)))
    rects.insert(rects.end(), {r.X, r.Y, r.Width, r.Height});
  return rects;
}
