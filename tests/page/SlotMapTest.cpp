// The slot map's logic: its layout in the band, the summaries and colours of
// its cells, their tooltips, and the updates that key operations make.

#include "tests/page/FakePageView.h"
#include "page/SlotMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using page::CellRect;
using page::MapCell;
using page::Rgb;
using page::SlotMap;

// Catches a map that keeps an entry per slot, runs that leave slots out or
// overlap, and small tables squeezed into pixels instead of clear cells.
TEST(SlotMapLayout, CellsForSmallAndHugeTables) {
  struct Case {
    std::uint32_t Slots;
    int Width, Height;
    int Side;
    std::uint32_t PerCell, Cells, LastCellSlots;
  };
  const Case cases[] = {
      {5, 900, 40, 40, 1, 5, 1},  // the start-up table: five cells as high as the band
      {1009, 200, 32, 2, 1, 1009, 1}, {6400, 200, 32, 1, 1, 6400, 1},  // exactly one slot per pixel
      {6401, 200, 32, 1, 2, 3201, 1}, {16801819, 900, 40, 1, 467, 35979, 93},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Slots);
    SlotMap map;
    map.Layout(c.Slots, c.Width, c.Height);
    EXPECT_EQ(map.CellSide(), c.Side);
    EXPECT_EQ(map.SlotsPerCell(), c.PerCell);
    ASSERT_EQ(map.CellCount(), c.Cells);
    const auto side = static_cast<std::uint64_t>(c.Side);
    EXPECT_LE(static_cast<std::uint64_t>(map.CellCount()) * side * side,
              static_cast<std::uint64_t>(c.Width) * static_cast<std::uint64_t>(c.Height));
    const std::uint32_t last = map.CellCount() - 1;
    EXPECT_EQ(map.SlotsIn(last), c.LastCellSlots);
    EXPECT_EQ(map.FirstSlot(last) + map.SlotsIn(last), c.Slots);
    EXPECT_EQ(map.CellOfSlot(c.Slots - 1), last);
    // Every cell is drawn inside the band, and a click on it finds it again.
    for (const std::uint32_t cell : {0u, last / 2, last}) {
      const CellRect r = map.RectOf(cell);
      EXPECT_LE(r.X + r.Width, c.Width);
      EXPECT_LE(r.Y + r.Height, c.Height);
      EXPECT_EQ(map.CellAt(r.X + r.Width - 1, r.Y + r.Height - 1), cell);
    }
  }
}

// Catches clicks past the last cell or beside the columns landing on a cell.
TEST(SlotMapLayout, PixelsWithoutACellAndBandsWithoutPixels) {
  SlotMap map;
  map.Layout(5, 900, 40);
  EXPECT_EQ(map.CellAt(0, 0), 0u);
  EXPECT_EQ(map.CellAt(4 * 40 + 20, 39), 4u);
  EXPECT_EQ(map.CellAt(5 * 40, 0), std::nullopt);
  EXPECT_EQ(map.CellAt(-1, 0), std::nullopt);
  EXPECT_EQ(map.RectOf(1), (CellRect{40, 0, 39, 39}));  // a gap keeps equal neighbours apart
  map.Layout(53, 0, 32);
  EXPECT_EQ(map.CellCount(), 0u);
  EXPECT_EQ(map.CellAt(0, 0), std::nullopt);
}

// The frame of the listing's lines runs along the rows of cells it covers;
// catches a frame off by a row or a column at either end.
TEST(SlotMapLayout, RowsOfTheVisibleSlots) {
  SlotMap map;
  map.Layout(53, 200, 32);  // cells of 10 pixels, 20 to a row
  ASSERT_EQ(map.Columns(), 20);
  EXPECT_EQ(map.RowsOfSlots(15, 44),
            (std::vector<CellRect>{{150, 0, 50, 10}, {0, 10, 200, 10}, {0, 20, 50, 10}}));
  EXPECT_EQ(map.RowsOfSlots(50, 80), (std::vector<CellRect>{{100, 20, 30, 10}}));  // clipped
  EXPECT_TRUE(map.RowsOfSlots(53, 60).empty());
  map.Layout(16801819, 900, 40);
  EXPECT_EQ(map.RowsOfSlots(1000000, 1000029), (std::vector<CellRect>{{341, 2, 1, 1}}));
}

// A run's colour mixes the ink of its highest probe count, the deleted colour
// and the background in the shares of its slots; a single slot takes its
// colour outright. Catches a run coloured by its first or last slot, a mix
// that ignores the deleted slots, and probe counts past 4 off the ink scale.
TEST(SlotMapColour, RunsAndSingleSlots) {
  const page::MapInks inks;
  struct Case {
    MapCell Cell;
    std::uint32_t Slots;
    Rgb Colour;
  };
  const Case cases[] = {
      // 2 occupied (worst 3 probes: red), 1 deleted, 1 empty:
      // ((255,0,0) * 2 + (60,170,75) + (255,255,255)) / 4, rounded.
      {{2, 1, 3, 4}, 4, {206, 106, 83}},
      {{4, 0, 2, 8}, 4, {0, 0, 255}},  // a full run of probe-2 keys is the listing's blue
      {{1, 0, 1, 1}, 1, {0, 0, 0}},
      {{1, 0, 9, 9}, 1, {128, 128, 128}},
      {{0, 1, 0, 0}, 1, inks.Deleted},
      {{0, 0, 0, 0}, 467, inks.Empty},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Cell.Occupied << "/" << c.Cell.Deleted << " of " << c.Slots
                                    << ", most " << c.Cell.MostProbes);
    EXPECT_EQ(page::CellColour(c.Cell, c.Slots, inks), c.Colour);
  }
}

// Keys on "Constant (1)" under Mark fill slots 1, 2, 3, 4 with probes 1 to 4;
// deleting the second leaves a deleted slot in the first run.
struct MarkedRun : PageFixture {
  MarkedRun() {
    View.Primary = 0;  // "Constant (1)"
    View.SizeText = "11";
    View.Pack = false;
    View.Band = {3, 1};  // runs of 4, 4 and 3 slots
    Create();
    for (const char *k : {"a", "b", "c", "d"}) AddKey(k);
    View.Key = "b";
    page::DeleteKey(State, View);
  }
};

// Catches a run summary that misses a deleted slot or keeps the probes of the
// deleted key, and a tooltip naming the wrong slots.
TEST(SlotMapCells, RunSummaryAndTooltips) {
  MarkedRun p;
  ASSERT_EQ(p.State.Map.SlotsPerCell(), 4u);
  EXPECT_EQ(p.State.Map.Cell(0), (MapCell{2, 1, 3, 4}));  // slots 0-3: empty, a, deleted, c
  EXPECT_EQ(p.State.Map.Cell(1), (MapCell{1, 0, 4, 4}));  // slot 4: d
  EXPECT_EQ(page::SlotMapTip(p.State, 0), "Slots 0-3: 2 occupied, 1 deleted, most probes 3");
  EXPECT_EQ(page::SlotMapTip(p.State, 2), "Slots 8-10: 0 occupied, 0 deleted, most probes 0");
  EXPECT_EQ(page::SlotMapTip(p.State, 3), "");

  p.View.Band = {200, 32};  // a cell per slot: the tooltip is the slot's listing line
  page::RefreshPage(p.State, p.View);
  EXPECT_EQ(page::SlotMapTip(p.State, 3), "[  3]       c (  1;  3)");
  EXPECT_EQ(page::SlotMapTip(p.State, 2), "[  2] -----DELETED-----");
}

// A fresh map of the page's table, as a full rebuild would make it.
std::vector<MapCell> Rebuilt(const PageFixture &P) {
  SlotMap map;
  map.Layout(P.Stats().TableSize, P.View.Band.Width, P.View.Band.Height);
  map.Rebuild(*P.State.CurrentTable);
  std::vector<MapCell> cells;
  for (std::uint32_t i = 0; i < map.CellCount(); ++i) cells.push_back(map.Cell(i));
  return cells;
}

// What the window draws after each operation equals a full rebuild, though
// only the cells of the slots the operation reached were read again. Catches
// a cell the update misses (a Pack deletion moving its cluster, a find
// rewriting a count, a failed search), changed cells never handed to the
// window, and a key operation that rebuilds the whole map.
TEST(SlotMapCells, AnUpdateAfterEachOperationEqualsARebuild) {
  for (const int secondary : {0, 4}) {
    for (const bool pack : {true, false}) {
      for (const MapBand band : {MapBand{8, 2}, MapBand{200, 32}}) {  // runs of 4; a cell a slot
        SCOPED_TRACE(testing::Message() << "secondary " << secondary << (pack ? " pack" : " mark")
                                        << " band " << band.Width);
        PageFixture p;
        p.View.SizeText = "53";
        p.View.Secondary = secondary;
        p.View.Pack = pack;
        p.View.Band = band;
        p.Create();
        const auto check = [&](const std::string &Step, bool Grew = false) {
          SCOPED_TRACE(Step);
          EXPECT_EQ(p.View.DrawnCells, Rebuilt(p));
          if (!Grew) {
            EXPECT_EQ(p.View.MapRebuildsShown, 1);
          }
        };
        std::vector<std::string> keys;
        for (int i = 1; i <= 30; ++i)
          keys.push_back(p.View.Palette.at(static_cast<std::size_t>(i * 31)));
        for (const auto &k : keys) {
          p.AddKey(k);
          check("add " + k);
        }
        for (std::size_t i = 0; i < keys.size(); i += 4) {
          p.View.Key = keys[i];
          page::FindKey(p.State, p.View);
          check("find " + keys[i]);
        }
        p.View.Key = "999999";
        page::FindKey(p.State, p.View);
        check("failed find");
        p.AddKey(keys[3]);
        check("duplicate add");
        for (std::size_t i = 0; i < keys.size(); i += 2) {
          p.View.Key = keys[i];
          page::DeleteKey(p.State, p.View);
          check("delete " + keys[i]);
        }
        p.View.SelectPaletteKeys({p.View.Palette.at(3), p.View.Palette.at(4)});
        page::AddSelectedKeys(p.State, p.View);
        check("palette add");
        for (int i = 0; i < 30; ++i) p.AddKey(p.View.Palette.at(static_cast<std::size_t>(900 + i)));
        ASSERT_GT(p.Stats().Expansions, 0u);
        check("growth", true);
      }
    }
  }
}

// Create, clear, the deletion of selected entries and an adopted table all
// rebuild the map; catches a map left showing the table before.
TEST(SlotMapCells, EveryOtherOperationRebuilds) {
  MarkedRun p;
  p.View.Band = {200, 32};
  page::ClearTable(p.State, p.View);
  EXPECT_EQ(p.View.DrawnCells, Rebuilt(p));
  p.AddKey("a");
  p.AddKey("b");
  p.View.SelectedListing = {1};
  const int before = p.View.MapRebuildsShown;
  page::DeleteSelectedEntries(p.State, p.View);
  EXPECT_EQ(p.View.MapRebuildsShown, before + 1);
  EXPECT_EQ(p.View.DrawnCells, Rebuilt(p));

  auto table = std::make_unique<PageTable>(
      OAHTSettings<char *>(7, SimpleHash, nullptr, 0.75, 2.0, DeletionPolicy::Pack, nullptr));
  Put(*table, "101001");
  page::AdoptTable(p.State, std::move(table), SimpleHash, nullptr);
  page::ShowSlotMap(p.State, p.View);
  EXPECT_EQ(p.View.DrawnCells, Rebuilt(p));
  EXPECT_EQ(p.View.DrawnCells.size(), 7u);
}

// A click goes to the first slot of the cell under it, and nowhere off the
// cells; a run's cell goes to the run's first slot.
TEST(SlotMapCells, ClickGoesToTheCellsFirstSlot) {
  MarkedRun p;
  page::ClickSlotMap(p.State, p.View, 1, 0);
  EXPECT_EQ(p.View.CurrentListing, 4u);
  p.View.CurrentListing.reset();
  page::ClickSlotMap(p.State, p.View, 3, 0);
  page::ClickSlotMap(p.State, p.View, 0, 1);
  EXPECT_EQ(p.View.CurrentListing, std::nullopt);
}

// The walk starts only when ticked, only after a key operation, and only once
// the operation is complete (its refresh and highlight done); it walks that
// operation's path, failures included.
TEST(ProbeAnimation, RequestedAfterTheCompleteKeyOperation) {
  PageFixture p;
  p.Create();
  p.AddKey("101001");
  EXPECT_TRUE(p.View.Animations.empty());
  p.View.AnimateTicked = true;
  p.View.Log.clear();
  p.AddKey("110001");  // home 1 like 101001: two probes
  ASSERT_EQ(p.View.Animations.size(), 1u);
  EXPECT_EQ(p.View.Animations.back(), p.State.LastProbePath);
  EXPECT_EQ(p.View.Animations.back().size(), 2u);
  EXPECT_EQ(p.View.Log.back(), "Animate");
  EXPECT_LT(p.View.LogIndex("Highlight 2"), p.View.LogIndex("Animate"));

  p.View.Key = "999999";
  page::FindKey(p.State, p.View);  // not found
  page::DeleteKey(p.State, p.View);
  EXPECT_EQ(p.View.Animations.size(), 3u);
  EXPECT_EQ(p.View.Errors.size(), 2u);

  p.View.SelectPaletteKeys({p.View.Palette.at(5)});
  page::AddSelectedKeys(p.State, p.View);
  page::ClearTable(p.State, p.View);
  EXPECT_EQ(p.View.Animations.size(), 3u);
}

}  // namespace
