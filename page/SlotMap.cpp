/*
 * Divides the table's slots among cells in a band of pixels, keeps a summary of each cell, and
 * converts between slots, cells and pixels. Layout comes first, because it fixes the slots per
 * cell, the cell side and the column count that the other methods calculate with. Rebuild then
 * reads the whole table, and Update reads again just the cells that hold changed slots; both
 * replace a cell's summary through Read. CellColour keeps no state and turns one such summary into
 * a colour.
 */
#include "page/SlotMap.h"

#include <algorithm>

namespace page {

void SlotMap::Layout(std::uint32_t Slots, int Width, int Height) {
  TableSlots = Slots;
  BandWidth = Width;
  BandHeight = Height;
  // CellOfSlot and RectOf divide by PerCell and ColumnCount, so these stay at least 1 even when
  // the layout ends early without cells.
  PerCell = 1;
  Side = 1;
  ColumnCount = std::max(Width, 1);
  Cells.clear();
  if (Slots == 0 || Width <= 0 || Height <= 0) return;
  const std::uint64_t pixels =
      static_cast<std::uint64_t>(Width) * static_cast<std::uint64_t>(Height);
  if (Slots <= pixels) {
    // The largest square cell that still fits every slot into the band.
    int side = std::min(Width, Height);
    // Ends at side 1 at the latest, where each pixel is a cell and Slots <= pixels holds. For 100
    // slots in 50 x 20, side 3 gives 16 * 6 = 96 cells, too few, so side 2 is taken with 25
    // columns.
    while (side > 1 &&
           static_cast<std::uint64_t>(Width / side) * static_cast<std::uint64_t>(Height / side) <
               Slots)
      --side;
    Side = side;
    ColumnCount = Width / side;
  } else {
    // Rounded up so that the cells never outnumber the pixels: 2500 slots in 1000 pixels make 3
    // slots per cell and 834 cells.
    PerCell = static_cast<std::uint32_t>((Slots + pixels - 1) / pixels);
  }
  Cells.resize((static_cast<std::uint64_t>(Slots) + PerCell - 1) / PerCell);
}

std::uint32_t SlotMap::SlotsIn(std::uint32_t Index) const noexcept {
  const std::uint32_t first = FirstSlot(Index);
  // The last cell may be short: with 2500 slots at 3 per cell, cell 833 starts at slot 2499 and
  // holds one.
  return std::min(PerCell, TableSlots - first);
}

void SlotMap::Read(const OAHashTable<char *> &Table, std::uint32_t Index) noexcept {
  const OAHTSlot<char *> *slot = Table.GetTable() + FirstSlot(Index);
  const OAHTSlot<char *> *const end = slot + SlotsIn(Index);
  // Without branches: in a table at load 0.75 whether a slot is occupied is a
  // coin the branch predictor would lose on a quarter of the slots.
  MapCell cell;
  for (; slot != end; ++slot) {
    const bool occupied = slot->State == OAHTSlotState::Occupied;
    // Counts as 0 unless the slot is occupied, so neither the sum nor the maximum sees the probe
    // field of another slot.
    const std::int32_t probes = occupied ? slot->Probes : 0;
    cell.Occupied += occupied;
    cell.Deleted += slot->State == OAHTSlotState::Deleted;
    cell.ProbeSum += static_cast<std::uint64_t>(probes);
    cell.MostProbes = std::max(cell.MostProbes, probes);
  }
  Cells[Index] = cell;
}

void SlotMap::Rebuild(const OAHashTable<char *> &Table) {
  for (std::uint32_t i = 0; i < CellCount(); ++i) Read(Table, i);
}

std::vector<std::uint32_t> SlotMap::Update(const OAHashTable<char *> &Table,
                                           const std::vector<std::uint32_t> &Slots) {
  std::vector<std::uint32_t> cells;
  if (Cells.empty()) return cells;
  cells.reserve(Slots.size());
  for (const std::uint32_t slot : Slots) cells.push_back(CellOfSlot(slot));
  // Neighbouring slots can share a cell, and each cell should be scanned once. unique drops just
  // adjacent repeats, so it needs the sort.
  std::sort(cells.begin(), cells.end());
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  for (const std::uint32_t cell : cells) Read(Table, cell);
  return cells;
}

std::optional<std::uint32_t> SlotMap::CellAt(int X, int Y) const noexcept {
  if (X < 0 || Y < 0 || Cells.empty()) return std::nullopt;
  const int column = X / Side;
  // Pixels right of the last whole column belong to no cell; without this test they would count as
  // the start of the next row. At side 3 a band 50 wide has 16 columns, which leaves pixels 48 and
  // 49 over.
  if (column >= ColumnCount) return std::nullopt;
  const std::uint64_t index =
      static_cast<std::uint64_t>(Y / Side) * static_cast<std::uint64_t>(ColumnCount) +
      static_cast<std::uint64_t>(column);
  if (index >= Cells.size()) return std::nullopt;
  return static_cast<std::uint32_t>(index);
}

CellRect SlotMap::RectOf(std::uint32_t Index) const noexcept {
  const int inner = Side >= GapFromSide ? Side - 1 : Side;
  const auto columns = static_cast<std::uint32_t>(ColumnCount);
  return {static_cast<int>(Index % columns) * Side, static_cast<int>(Index / columns) * Side, inner,
          inner};
}

std::vector<CellRect> SlotMap::RowsOfSlots(std::uint32_t First, std::uint32_t Last) const {
  std::vector<CellRect> rows;
  if (Cells.empty() || First >= TableSlots || Last < First) return rows;
  const std::uint32_t from = CellOfSlot(First);
  const std::uint32_t to = CellOfSlot(std::min(Last, TableSlots - 1));
  const auto columns = static_cast<std::uint32_t>(ColumnCount);
  for (std::uint32_t row = from / columns; row <= to / columns; ++row) {
    // Clips the run to this row. With 10 columns, cells 7 to 23 give 7 to 9, 10 to 19 and 20 to
    // 23.
    const std::uint32_t a = std::max(from, row * columns);
    const std::uint32_t b = std::min(to, row * columns + columns - 1);
    rows.push_back({static_cast<int>(a % columns) * Side, static_cast<int>(row) * Side,
                    static_cast<int>(b - a + 1) * Side, Side});
  }
  return rows;
}

Rgb CellColour(const MapCell &Cell, std::uint32_t Slots, const MapInks &Inks) noexcept {
  if (Slots == 0) return Inks.Empty;
  const std::size_t worst = static_cast<std::size_t>(std::clamp(Cell.MostProbes, 1, 4) - 1);
  const Rgb &ink = Inks.Probes[worst];
  // Capping the counts keeps the three shares adding up to Slots, so the unsigned subtractions
  // cannot wrap.
  const std::uint64_t occupied = std::min(Cell.Occupied, Slots);
  const std::uint64_t deleted = std::min<std::uint64_t>(Cell.Deleted, Slots - occupied);
  const std::uint64_t empty = Slots - occupied - deleted;
  const auto mix = [&](std::uint8_t Full, std::uint8_t Gone, std::uint8_t Free) {
    const std::uint64_t sum = Full * occupied + Gone * deleted + Free * empty;
    // Adding half of Slots rounds to nearest: three black slots and one white give (255 + 2) / 4 =
    // 64.
    return static_cast<std::uint8_t>((sum + Slots / 2) / Slots);
  };
  return {mix(ink.R, Inks.Deleted.R, Inks.Empty.R), mix(ink.G, Inks.Deleted.G, Inks.Empty.G),
          mix(ink.B, Inks.Deleted.B, Inks.Empty.B)};
}

}  // namespace page
