// What the page's worker calls: the interactive page (WebTable), the
// distribution test (WebDistribution) and the catalogue's names.

#include "web/src/WebDistribution.h"
#include "web/src/WebTable.h"

#include "core/HashFunctions.h"

#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using emscripten::val;

namespace {

// The worker reads a file's bytes synchronously (FileReaderSync), a slice at
// a time, so a large keys file is never held whole in the module's memory.
EM_JS(int, ReadFileSlice, (char *Buffer, double Offset, int Size), {
  return Module.readFileSlice(Buffer, Offset, Size);
});

class FileSliceSource final : public ByteSource {
 public:
  explicit FileSliceSource(double Bytes) : Total(Bytes) {}
  std::size_t Read(char *Buffer, std::size_t Size) override {
    const int n = ReadFileSlice(Buffer, Offset, static_cast<int>(std::min<std::size_t>(Size, 1 << 24)));
    if (n < 0) throw KeysFileError("The browser could not read it.");
    Offset += n;
    return static_cast<std::size_t>(n);
  }
  [[nodiscard]] std::uint64_t SizeHint() const override {
    return static_cast<std::uint64_t>(Total);
  }

 private:
  double Total;
  double Offset = 0;
};

template <typename T>
val ArrayOf(const std::vector<T> &Items) {
  val a = val::array();
  for (std::size_t i = 0; i < Items.size(); ++i) a.set(i, Items[i]);
  return a;
}

val Strings(const std::vector<std::string> &Items) { return ArrayOf(Items); }

// The page's settings and key box, as the page sends them before a call.
void SetInputs(WebTable &Table, val In) {
  WebPageView &v = Table.View;
  v.InitialSize = In["initialTableSize"].as<std::string>();
  v.MaxLoadFactor = In["maxLoadFactor"].as<std::string>();
  v.GrowthFactor = In["growthFactor"].as<std::string>();
  v.Primary = In["primary"].as<int>();
  v.Secondary = In["secondary"].as<int>();
  v.Pack = In["pack"].as<bool>();
  v.Quadratic = In["quadratic"].as<bool>();
  v.RobinHood = In["robinHood"].as<bool>();
  v.StepThrough = In["stepThrough"].as<bool>();
  v.HighlightKey = In["highlightKey"].as<bool>();
  v.AnimateProbes = In["animateProbes"].as<bool>();
  v.Key = In["key"].as<std::string>();
  v.Band = {In["mapWidth"].as<int>(), In["mapHeight"].as<int>()};
}

// Everything the page shows after a call.
val Shown(const WebTable &Table) {
  const WebPageView &v = Table.View;
  val s = val::object();
  s.set("probes", v.Statistics.Probes);
  s.set("aveProbes", v.Statistics.AveProbes);
  s.set("expansions", v.Statistics.Expansions);
  s.set("tableSizeOut", v.Statistics.TableSize);
  s.set("itemCount", v.Statistics.ItemCount);
  s.set("loadFactor", v.Statistics.LoadFactor);
  s.set("searchCost", v.Expectations.SearchCost);
  s.set("uniformHit", v.Expectations.UniformHit);
  s.set("uniformMiss", v.Expectations.UniformMiss);
  s.set("idealTip", v.IdealTip);
  s.set("probePath", v.ProbePath);
  s.set("probeSlots", ArrayOf(v.ProbeSlots));
  s.set("keyHash", v.KeyHash);
  s.set("status", v.Operation);
  s.set("settingsNote", v.SettingsNote);
  s.set("key", v.Key);
  s.set("loadMaximum", v.LoadMaximum);
  s.set("loadPosition", v.LoadPosition);
  s.set("settingsEnabled", v.Enabled[static_cast<std::size_t>(PageControls::LeftPanel)]);
  s.set("tableTools", v.Enabled[static_cast<std::size_t>(PageControls::TableTools)]);
  s.set("deletion", v.Enabled[static_cast<std::size_t>(PageControls::Deletion)]);
  s.set("error", v.ErrorText);
  s.set("listingReset", v.ListingReset);
  s.set("lineCount", static_cast<double>(Table.LineCount()));
  s.set("scrollTo", v.ScrollTo ? val(static_cast<double>(*v.ScrollTo)) : val::null());
  s.set("animation", ArrayOf(v.Animation));
  s.set("mapRedrawn", v.MapRedrawn);
  val step = val::object();
  step.set("caption", v.Step.Caption);
  step.set("code", Strings(v.Step.Code));
  step.set("line", v.Step.Line);
  step.set("slot", v.Step.Slot ? val(*v.Step.Slot) : val::null());
  step.set("path", ArrayOf(v.Step.Path));
  step.set("canBack", v.Step.CanBack);
  step.set("canForward", v.Step.CanForward);
  s.set("step", step);
  s.set("play", v.Play);
  return s;
}

val MapPixels(const WebTable &Table) {
  const std::vector<std::uint8_t> pixels = Table.MapPixels();
  // A copy the caller owns: the module's memory may move when it grows.
  val view(emscripten::typed_memory_view(pixels.size(), pixels.data()));
  return val::global("Uint8ClampedArray").new_(view);
}

val Lines(const WebTable &Table, double First, double Count) {
  return Strings(Table.Lines(static_cast<std::size_t>(First), static_cast<std::size_t>(Count)));
}
val Inks(const WebTable &Table, double First, double Count) {
  return ArrayOf(Table.LineInks(static_cast<std::size_t>(First), static_cast<std::size_t>(Count)));
}
val MapFrame(const WebTable &Table, double First, double Last) {
  return ArrayOf(Table.MapFrame(static_cast<std::size_t>(First), static_cast<std::size_t>(Last)));
}
val MapFocus(const WebTable &Table, double Slot, std::string Key) {
  const MapFocusCell focus = Table.MapFocus(static_cast<std::size_t>(Slot), Key);
  val f = val::object();
  f.set("slot", static_cast<double>(focus.Slot));
  f.set("rect", ArrayOf(focus.Rect));
  f.set("tip", focus.Tip);
  return f;
}
// The page's grounds as its computed style writes them, and the charts' light colours.
void SetColours(WebTable &Table, val Grounds, val Series) {
  GroundTexts grounds;
  const std::pair<const char *, std::string *> fields[] = {
      {"listing", &grounds.Listing}, {"text", &grounds.Text}, {"highlight", &grounds.Highlight},
      {"map", &grounds.Map},         {"chart", &grounds.Chart}};
  for (const auto &[name, text] : fields) *text = Grounds[name].as<std::string>();
  Table.SetColours(grounds, emscripten::vecFromJSArray<std::string>(Series));
}
// The inks for those grounds, in CSS: the listing's (probe counts 1 to 4 or
// more, the selected line, the probe path's mark), the map's path mark and
// the charts' (text, grid and axis lines empty when the charts keep their own).
val Colours(const WebTable &Table) {
  const PageInks &inks = Table.Inks();
  val c = val::object();
  c.set("dark", inks.Kind == page::PaletteKind::Dark);
  val probes = val::array();
  for (const page::Rgb ink : inks.Probes) probes.call<void>("push", CssColour(ink));
  c.set("probes", probes);
  c.set("selected", CssColour(inks.Selected));
  c.set("path", CssColour(inks.Path));
  c.set("mapPath", CssColour(inks.MapPath));
  val charts = val::object();
  charts.set("text", inks.Charts.Text);
  charts.set("grid", inks.Charts.Grid);
  charts.set("line", inks.Charts.Line);
  charts.set("series", Strings(inks.Charts.Series));
  c.set("charts", charts);
  return c;
}
void ClickLine(WebTable &Table, double Line) { Table.ClickLine(static_cast<std::size_t>(Line)); }
void GoToStep(WebTable &Table, double Index) { Table.GoToStep(static_cast<std::size_t>(Index)); }
std::string LineTip(const WebTable &Table, double Line) {
  return Table.LineTip(static_cast<std::size_t>(Line));
}

void SetBusyCallback(WebTable &Table, val Callback) {
  Table.View.OnBusy = [Callback](const std::string &Message) { Callback(Message); };
}

// The names of catalogue entries First to Last (exclusive).
val Names(std::size_t First, std::size_t Last) {
  val a = val::array();
  for (std::size_t e = First; e < Last; ++e) a.call<void>("push", std::string(HashCatalogue[e].Name));
  return a;
}
val PrimaryNames() { return Names(FirstPrimaryEntry, ClassicCatalogueSize); }
val SecondaryNames() { return Names(0, ClassicCatalogueSize); }
val TestedNames() { return Names(FirstBenchmarkEntry, ClassicCatalogueSize); }

// The distribution test.
void SetCallbacks(WebDistribution &D, val OnLine, val OnRecord) {
  D.OnLine = [OnLine](const std::string &Line) { OnLine(Line); };
  D.OnRecord = [OnRecord](const std::string &Json) { OnRecord(Json); };
}
void SetControls(WebDistribution &D, val In) {
  D.Controls.ShowDistributions = In["showDistributions"].as<bool>();
  D.Controls.ShowProbeNumbers = In["showProbeNumbers"].as<bool>();
  D.Controls.IncludePercentages = In["includePercentages"].as<bool>();
  D.Controls.CompareUniform = In["compareUniform"].as<bool>();
  const val ticks = In["ticks"];
  for (int i = 0; i < D.Ticks.Count(); ++i) D.Ticks.SetTicked(i, ticks[i].as<bool>());
}
std::string LoadKeys(WebDistribution &D, double Bytes, std::string Name) {
  FileSliceSource source(Bytes);
  return D.LoadKeys(source, Name);
}
std::string RunTest(WebDistribution &D, std::string MaxKeys, std::string LoadFactor,
                    int SecondaryEntry, bool SkipDuplicates) {
  return D.Run(MaxKeys, LoadFactor, static_cast<std::size_t>(SecondaryEntry), SkipDuplicates);
}
double KeyCount(const WebDistribution &D) { return static_cast<double>(D.KeyCount()); }

// Where the page finds the stop request and the progress in shared memory.
// The progress is read as the window's timer reads it: Done and Total as
// 64-bit words at offsets 0 and 8, the step and step count as 32-bit words at
// 16 and 20, the label's address at 24.
static_assert(sizeof(RunProgress) == 32, "the page reads the progress at fixed offsets");
double StopAddress(WebDistribution &D) {
  return static_cast<double>(reinterpret_cast<std::uintptr_t>(&D.StopRequest));
}
// The boxes a run reads as it goes: "Show distributions", "Show probe number",
// "Include percentages" and "Compare with an ideal hash function".
val ControlAddresses(WebDistribution &D) {
  const std::atomic<bool> *boxes[] = {&D.Controls.ShowDistributions, &D.Controls.ShowProbeNumbers,
                                      &D.Controls.IncludePercentages, &D.Controls.CompareUniform};
  val a = val::array();
  for (const auto *box : boxes)
    a.call<void>("push", static_cast<double>(reinterpret_cast<std::uintptr_t>(box)));
  return a;
}
// The function ticks, in the order of the page's boxes.
val TickAddresses(WebDistribution &D) {
  val a = val::array();
  for (int i = 0; i < D.Ticks.Count(); ++i)
    a.call<void>("push", static_cast<double>(reinterpret_cast<std::uintptr_t>(D.Ticks.Address(i))));
  return a;
}
static_assert(sizeof(std::atomic<bool>) == 1, "the page writes a box as one byte");
double ProgressAddress(WebDistribution &D) {
  return static_cast<double>(reinterpret_cast<std::uintptr_t>(&D.Progress));
}

}  // namespace

EMSCRIPTEN_BINDINGS(slotwise) {
  emscripten::function("primaryNames", &PrimaryNames);
  emscripten::function("secondaryNames", &SecondaryNames);
  emscripten::function("testedNames", &TestedNames);

  emscripten::class_<WebTable>("WebTable")
      .constructor<>()
      .function("setInputs", &SetInputs)
      .function("shown", &Shown)
      .function("createTable", &WebTable::CreateTable)
      .function("clearTable", &WebTable::ClearTable)
      .function("addKey", &WebTable::AddKey)
      .function("findKey", &WebTable::FindKey)
      .function("deleteKey", &WebTable::DeleteKey)
      .function("keyChanged", &WebTable::KeyChanged)
      .function("settingsChanged", &WebTable::SettingsChanged)
      .function("bandChanged", &WebTable::BandChanged)
      .function("clickLine", &ClickLine)
      .function("stepBack", &WebTable::StepBack)
      .function("stepForward", &WebTable::StepForward)
      .function("stepEnd", &WebTable::StepEnd)
      .function("goToStep", &GoToStep)
      .function("setColours", &SetColours)
      .function("colours", &Colours)
      .function("clickMap", &WebTable::ClickMap)
      .function("lines", &Lines)
      .function("inks", &Inks)
      .function("mapPixels", &MapPixels)
      .function("mapFrame", &MapFrame)
      .function("mapTip", &WebTable::MapTip)
      .function("mapFocus", &MapFocus)
      .function("mapSlotAt", &WebTable::MapSlotAt)
      .function("lineTip", &LineTip)
      .function("setBusyCallback", &SetBusyCallback);

  emscripten::class_<WebDistribution>("WebDistribution")
      .constructor<>()
      .function("setCallbacks", &SetCallbacks)
      .function("setControls", &SetControls)
      .function("loadKeys", &LoadKeys)
      .function("run", &RunTest)
      .function("keyCount", &KeyCount)
      .function("csv", &WebDistribution::Csv)
      .function("json", &WebDistribution::Json)
      .function("clearResults", &WebDistribution::ClearResults)
      .function("stopAddress", &StopAddress)
      .function("progressAddress", &ProgressAddress)
      .function("controlAddresses", &ControlAddresses)
      .function("tickAddresses", &TickAddresses);
}
