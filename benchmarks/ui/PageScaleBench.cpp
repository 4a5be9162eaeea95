// The interactive page at three table sizes, through the real window
// (offscreen unless a platform is chosen): every operation the user repeats
// must cost about the same for 1,009 slots as for 16,801,819. Each table is
// filled to a load of 0.75 with distinct keys; the program ends by printing,
// for every operation, its time at the two larger sizes over its time at the
// smallest, and at each size the time of a full rebuild of the slot map over
// one plain pass that reads every slot's state and probe count.

#include "ui/OAHashTableMain.h"
#include "benchmarks/ui/WindowBenchMain.h"

#include "page/PageOperations.h"
#include "tests/ui/TablePageTestAccess.h"
#include "ui/PageViewAdapter.h"
#include "ui/SlotListView.h"
#include "ui/SlotMapView.h"
#include "ui/SlotwiseApplication.h"
#include "ui/TablePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t Sizes[] = {1009, 1000003, 16801819};
constexpr int FnvPosition = 12;  // "FNV" in the primary list: spreads the keys evenly

std::string KeyOf(std::uint32_t I) { return "key" + std::to_string(I); }

// One shown window whose page holds a table of the given size at load 0.75.
class ScaledPage {
 public:
  explicit ScaledPage(std::uint32_t Size) {
    Window.show();
    if (!QTest::qWaitForWindowExposed(&Window)) std::fprintf(stderr, "window not exposed\n");
    QCoreApplication::processEvents();
    Window.findChild<QComboBox *>("lstInitialTableSize")->setCurrentText(QString::number(Size));
    // Room for the added key.
    Window.findChild<QComboBox *>("lstMaxLoadFactor")->setCurrentText("0.760");
    Window.findChild<QComboBox *>("lstPrimaryHashFunction")->setCurrentIndex(FnvPosition);
    Table.btnCreateHashTableClick();
    PageTable &table = *Table.Page.CurrentTable;
    Keys = static_cast<std::uint32_t>(table.GetStats().TableSize * 0.75);
    for (std::uint32_t i = 0; i < Keys; ++i) table.Insert(KeyOf(i).c_str(), nullptr);
    page::ForgetCounts(Table.Page);  // filled behind the page's back
    Table.RefreshPage();
  }

  // What the window paints after an operation: the listing and the slot map.
  void Repaint() {
    Listing->viewport()->repaint();
    Map->repaint();
  }
  // Keys spread over the table, one per call, so no run favours one cluster.
  std::string NextKey() { return KeyOf(static_cast<std::uint32_t>((Turn++ * 2654435761u) % Keys)); }

  TOAHashMain Window;
  TablePage &Table = Window.Table();
  SlotListView *Listing = Window.findChild<SlotListView *>("lstHashTable");
  SlotMapView *Map = Window.findChild<SlotMapView *>("imgSlotMap");
  QCheckBox *HighlightKey = Window.findChild<QCheckBox *>("chkHighlightKey");
  QCheckBox *OwnerDraw = Window.findChild<QCheckBox *>("chkOwnerDraw");
  QLineEdit *Key = Window.findChild<QLineEdit *>("edtAddDeleteKey");
  std::uint32_t Keys = 0;

 private:
  std::uint64_t Turn = 0;
};

class Pages {
 public:
  ScaledPage &At(std::uint32_t Size) {
    if (!Built || BuiltSize != Size) {
      Built.reset();  // one large table at a time
      Built = std::make_unique<ScaledPage>(Size);
      BuiltSize = Size;
    }
    return *Built;
  }

 private:
  std::unique_ptr<ScaledPage> Built;
  std::uint32_t BuiltSize = 0;
};

using Operation = void (*)(benchmark::State &, ScaledPage &);

void Refresh(benchmark::State &State, ScaledPage &P) {
  for (auto _ : State) {
    P.Table.RefreshPage();
    P.Repaint();
  }
}

// The add with everything the page shows after it: the listing and its
// highlight, the statistics, the expectations and search cost, the probe path,
// and the slot map's changed cells.
void AddKeyHighlighted(benchmark::State &State, ScaledPage &P) {
  P.HighlightKey->setChecked(true);
  P.Listing->SetColumns(3);
  std::uint32_t fresh = P.Keys;
  for (auto _ : State) {
    const std::string key = KeyOf(fresh++);
    P.Key->setText(QString::fromStdString(key));
    P.Table.btnAddKeyClick();
    P.Repaint();
    State.PauseTiming();
    if (P.Listing->SelectedLines().size() != 1) State.SkipWithError("key not highlighted");
    if (P.Table.Page.MapStale || P.Table.Page.TallyStale) State.SkipWithError("counted afresh");
    P.Table.btnDeleteKeyClick();  // through the page, so that its map and tally stay exact
    State.ResumeTiming();
  }
}

// The map built from nothing and drawn, as after a create, a clear or an
// adoption (the tally stays as it is: only the map is timed).
void MapRebuild(benchmark::State &State, ScaledPage &P) {
  PageViewAdapter view(TablePageTestAccess::Widgets(P.Table));
  for (auto _ : State) {
    P.Table.Page.MapStale = true;
    page::ShowSlotMap(P.Table.Page, view);
    P.Map->repaint();
  }
  State.counters["cells"] = P.Table.Page.Map.CellCount();
}

// The least a rebuild must do: read every slot's state and probe count once.
void PlainPass(benchmark::State &State, ScaledPage &P) {
  const PageTable &table = *P.Table.Page.CurrentTable;
  const PageSlot *array = table.GetTable();
  const std::uint32_t size = table.GetStats().TableSize;
  for (auto _ : State) {
    std::uint64_t occupied = 0, probes = 0;
    for (std::uint32_t i = 0; i < size; ++i) {
      if (array[i].State != OAHTSlotState::Occupied) continue;
      ++occupied;
      probes += static_cast<std::uint64_t>(array[i].Probes);
    }
    benchmark::DoNotOptimize(occupied);
    benchmark::DoNotOptimize(probes);
  }
}

void FindKeyHighlighted(benchmark::State &State, ScaledPage &P) {
  for (auto _ : State) {
    P.Key->setText(QString::fromStdString(P.NextKey()));
    P.Table.btnFindKeyClick();
    P.Repaint();
  }
}

void Scroll(benchmark::State &State, ScaledPage &P) {
  QScrollBar *bar = P.Listing->horizontalScrollBar();
  std::uint64_t turn = 0;
  for (auto _ : State) {
    bar->setValue(
        static_cast<int>((turn++ * 2654435761u) % static_cast<std::uint64_t>(bar->maximum() + 1)));
    P.Repaint();
  }
}

void Columns(benchmark::State &State, ScaledPage &P) {
  int columns = 0;
  for (auto _ : State) {
    P.Listing->SetColumns(columns);
    P.Repaint();
    columns = (columns + 1) % 11;
  }
  P.Listing->SetColumns(3);
}

void OwnerDrawn(benchmark::State &State, ScaledPage &P) {
  P.OwnerDraw->setChecked(true);
  for (int line : {0, 5, 9}) P.Listing->SelectLine(line);
  for (auto _ : State) P.Repaint();
  P.OwnerDraw->setChecked(false);
}

void DeleteSelectedLines(benchmark::State &State, ScaledPage &P) {
  SlotListView *listing = P.Listing;
  for (auto _ : State) {
    State.PauseTiming();
    std::vector<std::string> keys;
    listing->ClearSelection();
    for (int line = 0; line < listing->LineCount() && keys.size() < 3; ++line) {
      if (auto key = page::KeyOfLine(P.Table.Page, static_cast<std::size_t>(line))) {
        listing->SelectLine(line);
        keys.push_back(*key);
      }
    }
    State.ResumeTiming();
    P.Table.btnDeleteSelectedEntriesClick();
    P.Repaint();
    State.PauseTiming();
    for (const auto &key : keys) P.Table.Page.CurrentTable->Insert(key.c_str(), nullptr);
    State.ResumeTiming();
  }
}

// Collects the time per iteration of every run for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, std::map<std::uint32_t, double>> Times;
  std::map<std::string, std::uint32_t> SizeOfRun;

  void ReportRuns(const std::vector<Run> &Runs) override {
    for (const Run &run : Runs) {
      const std::string name = run.benchmark_name();
      const auto size = SizeOfRun.find(name);
      if (size != SizeOfRun.end() && !run.error_occurred)
        Times[name.substr(0, name.find('/'))][size->second] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(Runs);
  }
};

}  // namespace

int main(int argc, char **argv) {
  UseOffscreenUnlessNamed();
  SlotwiseApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);

  Pages pages;
  RatioReporter reporter;
  const std::pair<const char *, Operation> operations[] = {
      {"Refresh", Refresh},
      {"AddKeyHighlighted", AddKeyHighlighted},
      {"FindKeyHighlighted", FindKeyHighlighted},
      {"Scroll", Scroll},
      {"Columns", Columns},
      {"OwnerDrawn", OwnerDrawn},
      {"DeleteSelectedLines", DeleteSelectedLines},
      {"MapRebuild", MapRebuild},
      {"PlainPass", PlainPass},
  };
  // Size by size, so that each table is built once.
  for (const std::uint32_t size : Sizes) {
    for (const auto &[name, operation] : operations) {
      const std::string runName = std::string(name) + "/" + std::to_string(size);
      reporter.SizeOfRun[runName] = size;
      benchmark::RegisterBenchmark(runName.c_str(), [&pages, size,
                                                     op = operation](benchmark::State &s) {
        op(s, pages.At(size));
      })->Unit(benchmark::kMicrosecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nTime at each size over the time at %u slots (goal: at most 2):\n", Sizes[0]);
  for (const auto &[name, times] : reporter.Times) {
    if (name == "MapRebuild" || name == "PlainPass") continue;  // read every slot: compared below
    const auto base = times.find(Sizes[0]);
    if (base == times.end() || base->second <= 0) continue;
    std::printf("  %-22s", name.c_str());
    for (const std::uint32_t size : {Sizes[1], Sizes[2]}) {
      const auto t = times.find(size);
      if (t != times.end()) std::printf("  %9u: %5.2f", size, t->second / base->second);
    }
    std::printf("\n");
  }

  std::printf(
      "\nFull rebuild of the slot map over one plain pass over the slots (goal: at most 2):\n");
  const auto rebuild = reporter.Times.find("MapRebuild");
  const auto pass = reporter.Times.find("PlainPass");
  if (rebuild != reporter.Times.end() && pass != reporter.Times.end()) {
    for (const std::uint32_t size : Sizes) {
      const auto r = rebuild->second.find(size), p = pass->second.find(size);
      if (r != rebuild->second.end() && p != pass->second.end() && p->second > 0)
        std::printf("  %9u slots: %5.2f\n", size, r->second / p->second);
    }
  }
  return 0;
}
