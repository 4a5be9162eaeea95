#pragma once
// The interactive page for the browser: the page state and its view, with one
// call per control of the page. Each call runs the page's own operation and
// catches what the window's application would show in its error box, so that
// the page can show the same text in its alert instead.

#include "web/src/WebInks.h"
#include "web/src/WebPageView.h"

#include "page/PageState.h"

#include <cstddef>
#include <string>
#include <vector>

// The slot map's keyboard focus: the first slot of its cell, so that it stays
// on the same slots when the map is laid out anew; the cell's pixels and tip.
struct MapFocusCell {
  std::size_t Slot = 0;
  std::vector<int> Rect;  // X, Y, width, height; empty without cells
  std::string Tip;
};

class WebTable {
 public:
  WebTable();

  WebPageView View;

  void CreateTable();
  void ClearTable();
  void AddKey();
  void FindKey();
  void DeleteKey();
  void KeyChanged();              // the key box was edited: its hash label follows
  void ClickLine(std::size_t Line);  // a click on a listing line: its key into the box
  void ClickMap(int X, int Y);
  void BandChanged();             // the map's canvas was resized
  void SettingsChanged();         // a setting was edited: the note on stale settings
  // "Step through": Back, Forward, End, and the play's step Index.
  void StepBack();
  void StepForward();
  void StepEnd();
  void GoToStep(std::size_t Index);
  // The page's grounds changed (its colour scheme did): the inks follow,
  // and the map is drawn again in them. Series are the charts' light colours.
  void SetColours(const GroundTexts &Grounds, const std::vector<std::string> &Series);
  [[nodiscard]] const PageInks &Inks() const noexcept { return Colours; }

  [[nodiscard]] std::size_t LineCount() const noexcept;
  [[nodiscard]] std::vector<std::string> Lines(std::size_t First, std::size_t Count) const;
  // Listing inks of those lines (page::LineInk as numbers), selection included.
  [[nodiscard]] std::vector<int> LineInks(std::size_t First, std::size_t Count) const;
  [[nodiscard]] std::string MapTip(int X, int Y) const;
  // The focus cell from Slot's after Key ("ArrowLeft", "Home", ...; any
  // other key leaves it where it is), moved as the window's map moves it.
  [[nodiscard]] MapFocusCell MapFocus(std::size_t Slot, const std::string &Key) const;
  // The first slot of the cell at a pixel; -1 past the last cell.
  [[nodiscard]] double MapSlotAt(int X, int Y) const;
  [[nodiscard]] std::string LineTip(std::size_t Line) const;
  // The band's pixels as RGBA, for the page's canvas.
  [[nodiscard]] std::vector<std::uint8_t> MapPixels() const;
  // Outline of the lines First..Last on the map: X, Y, width, height per row.
  [[nodiscard]] std::vector<int> MapFrame(std::size_t First, std::size_t Last) const;

 private:
  template <typename Operation>
  void Run(Operation &&Op);

  PageState State;
  PageInks Colours;
};
