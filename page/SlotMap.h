#pragma once
// The slot map: the whole table in a band of pixels, slots left to right, then
// row after row. A table smaller than the band gets a square cell per slot; a
// larger one a pixel per run of neighbouring slots. The map keeps one summary
// per cell, never one per slot, so its size follows the band, not the table.

#include "core/OAHashTable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace page {

struct Rgb {
  std::uint8_t R = 0, G = 0, B = 0;
  bool operator==(const Rgb &) const = default;
};

// What a cell's slots hold.
struct MapCell {
  std::uint32_t Occupied = 0;
  std::uint32_t Deleted = 0;
  std::int32_t MostProbes = 0;  // highest probe count of an occupied slot; 0 without one
  std::uint64_t ProbeSum = 0;   // of the occupied slots
  bool operator==(const MapCell &) const = default;
};

// A rectangle in the band's pixels.
struct CellRect {
  int X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const CellRect &) const = default;
};

class SlotMap {
 public:
  // Cells of a side this large or more are drawn with a one-pixel gap, so
  // that neighbouring slots of one colour stay apart.
  static constexpr int GapFromSide = 4;

  // Lays out a table of Slots slots in a band of Width x Height pixels. The
  // cells start empty: Rebuild fills them. A band without pixels has no cells.
  void Layout(std::uint32_t Slots, int Width, int Height);
  [[nodiscard]] bool LaidOutFor(std::uint32_t Slots, int Width, int Height) const noexcept {
    return Slots == TableSlots && Width == BandWidth && Height == BandHeight;
  }

  // Reads each slot of the table once. The table must have the laid-out size.
  void Rebuild(const OAHashTable<char *> &Table);
  // Reads again the cells that hold any of Slots (each below the laid-out
  // size); returns those cells, ascending and distinct.
  std::vector<std::uint32_t> Update(const OAHashTable<char *> &Table,
                                    const std::vector<std::uint32_t> &Slots);

  [[nodiscard]] std::uint32_t Slots() const noexcept { return TableSlots; }
  [[nodiscard]] std::uint32_t CellCount() const noexcept {
    return static_cast<std::uint32_t>(Cells.size());
  }
  [[nodiscard]] std::uint32_t SlotsPerCell() const noexcept { return PerCell; }
  [[nodiscard]] int CellSide() const noexcept { return Side; }  // pixels
  [[nodiscard]] int Columns() const noexcept { return ColumnCount; }
  [[nodiscard]] const MapCell &Cell(std::uint32_t Index) const { return Cells[Index]; }

  // Cell and slot numbers; Slot and Index must be below Slots() and CellCount().
  [[nodiscard]] std::uint32_t CellOfSlot(std::uint32_t Slot) const noexcept {
    return Slot / PerCell;
  }
  [[nodiscard]] std::uint32_t FirstSlot(std::uint32_t Index) const noexcept {
    return Index * PerCell;
  }
  [[nodiscard]] std::uint32_t SlotsIn(std::uint32_t Index) const noexcept;
  // The cell drawn at a pixel of the band; none past the last cell.
  [[nodiscard]] std::optional<std::uint32_t> CellAt(int X, int Y) const noexcept;
  // The pixels a cell is drawn in (its gap left out).
  [[nodiscard]] CellRect RectOf(std::uint32_t Index) const noexcept;
  // The cells holding slots First to Last (inclusive, clipped to the table),
  // as one rectangle per row of cells they cover: the outline of the lines the
  // listing shows. Empty when First is past the table or Last before First.
  [[nodiscard]] std::vector<CellRect> RowsOfSlots(std::uint32_t First, std::uint32_t Last) const;

 private:
  void Read(const OAHashTable<char *> &Table, std::uint32_t Index) noexcept;

  std::uint32_t TableSlots = 0;
  int BandWidth = 0, BandHeight = 0;
  std::uint32_t PerCell = 1;
  int Side = 1;
  int ColumnCount = 1;
  std::vector<MapCell> Cells;
};

// The inks of the listing's keys for probe counts 1, 2, 3 and 4 or more.
inline constexpr std::array<Rgb, 4> ProbeInks{Rgb{0, 0, 0}, Rgb{0, 0, 255}, Rgb{255, 0, 0},
                                              Rgb{128, 128, 128}};

// The colours of the map: the listing's inks for the probe counts, one of its
// own for deleted slots, and the background for empty ones.
struct MapInks {
  Rgb Empty{255, 255, 255};
  Rgb Deleted{60, 170, 75};
  std::array<Rgb, 4> Probes = ProbeInks;
};

// The colour of a cell of Slots slots. A single slot takes its colour outright;
// a run mixes the ink of its highest probe count, the deleted colour and the
// background in the shares of occupied, deleted and empty slots, so the colour
// shows both how full the run is and how far its worst key had to search.
[[nodiscard]] Rgb CellColour(const MapCell &Cell, std::uint32_t Slots,
                             const MapInks &Inks) noexcept;

}  // namespace page
