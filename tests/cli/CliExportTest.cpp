// slotwise-cli's CSV and JSON: JSON that a real parser reads back with the
// figures in place, CSV with its header. Qt's parser is the reader here; the
// program itself uses no Qt.

#include "tests/cli/CliSupport.h"
#include "perf/DistributionRun.h"
#include "core/HashFunctions.h"
#include "perf/KeysFile.h"
#include "perf/RunResults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The wall-clock time each function took differs from run to run: masked in
// a CSV without quoted fields (its column named "function seconds") and in JSON.
std::string TimelessCsv(const std::string &Csv) {
  std::istringstream in(Csv);
  std::string out, line;
  std::size_t column = std::string::npos;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
      fields.push_back(line.substr(start, comma - start));
    fields.push_back(line.substr(start));
    if (column == std::string::npos) {
      column = static_cast<std::size_t>(
          std::find(fields.begin(), fields.end(), "function seconds") - fields.begin());
    } else if (column < fields.size()) {
      fields[column] = "T";
    }
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i == 0 ? "" : ",") + fields[i];
    out += '\n';
  }
  return out;
}

std::string TimelessJson(std::string Json) {
  for (std::size_t at = Json.find("\"run_seconds\": "); at != std::string::npos;
       at = Json.find("\"run_seconds\": ", at + 1))
    Json.erase(at, Json.find_first_of(",}", at) - at);
  return Json;
}

QJsonDocument Parsed(const std::string &Json) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(Json), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError)
      << error.errorString().toStdString() << " at " << error.offset << " in\n"
      << Json;
  return doc;
}

// Keys with quotes, commas, control and high bytes must still give a JSON
// document that parses, and a CSV row per key and function.
TEST(CliHashExport, JsonParsesAndCsvHasItsHeader) {
  const std::vector<std::string> keys = {"plain", "quo\"te,comma", "caf\xe9", "tab\x01"};
  CliRig rig;
  std::vector<std::string> args = {"hash",       "--size", "101",      "--function", "FNV",
                                   "--function", "Simple", "--format", "json",       "--"};
  args.insert(args.end(), keys.begin(), keys.end());
  const CliOutcome json = rig.Run(args);
  ASSERT_EQ(json.Status, ExitSuccess) << json.Err;
  const QJsonObject root = Parsed(json.Out).object();
  EXPECT_EQ(root["table_size"].toInt(), 101);
  const QJsonArray parsed = root["keys"].toArray();
  ASSERT_EQ(parsed.size(), 4);
  for (int i = 0; i < 4; ++i) {
    const std::string &key = keys[static_cast<std::size_t>(i)];
    SCOPED_TRACE(key);
    const QJsonObject entry = parsed[i].toObject();
    EXPECT_EQ(entry["key"].toString(), QString::fromUtf8(key.data(), static_cast<int>(key.size())));
    EXPECT_EQ(entry["slots"].toObject()["FNV"].toInteger(), FNVHash(key.c_str(), 101));
    EXPECT_EQ(entry["slots"].toObject()["Simple"].toInteger(), SimpleHash(key.c_str(), 101));
  }

  args[8] = "csv";
  const CliOutcome csv = rig.Run(args);
  ASSERT_EQ(csv.Status, ExitSuccess) << csv.Err;
  const std::vector<std::string> rows = csv.Lines();
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0], "key,function,slot");
  EXPECT_EQ(rows[1], "plain,Simple," + std::to_string(SimpleHash("plain", 101)));
  EXPECT_EQ(rows[3],
            "\"quo\"\"te,comma\",Simple," + std::to_string(SimpleHash("quo\"te,comma", 101)));
}

// Keys are bytes. Valid UTF-8 is written as it is ("café" came out as
// "cafÃ©"); a key that is not valid UTF-8 has U+FFFD for each byte outside a
// valid sequence, and its bytes in hex beside it, so that nothing is lost.
TEST(CliHashExport, JsonKeysAreUtf8WithInvalidBytesReplacedAndGivenInHex) {
  struct Case {
    std::string Key;
    QString Text;
    QString Hex;  // empty: no "key_hex"
  };
  const QString bad(QChar(0xFFFD));
  const std::vector<Case> cases = {
      {"caf\xc3\xa9", QStringLiteral(u"caf\u00e9"), {}},
      {"\xf0\x9f\x94\x91", QString::fromUtf8("\xf0\x9f\x94\x91"), {}},
      {"caf\xe9", "caf" + bad, "636166e9"},
      {"\xc0\xaf", bad + bad, "c0af"},                          // an overlong "/"
      {"\xed\xa0\x80z", bad + bad + bad + "z", "eda0807a"},     // a surrogate
      {"a\xe2\x82", "a" + bad + bad, "61e282"},                 // a cut sequence
      {"\xf4\x90\x80\x80", bad + bad + bad + bad, "f4908080"},  // above U+10FFFF
  };
  std::vector<std::string> args = {"hash", "--size",   "101",  "--function",
                                   "FNV",  "--format", "json", "--"};
  for (const Case &c : cases) args.push_back(c.Key);
  CliRig rig;
  const CliOutcome o = rig.Run(args);
  ASSERT_EQ(o.Status, ExitSuccess) << o.Err;
  EXPECT_NE(o.Out.find("\"key\": \"caf\xc3\xa9\""), std::string::npos) << "UTF-8, not escapes";
  const QJsonArray parsed = Parsed(o.Out).object()["keys"].toArray();
  ASSERT_EQ(parsed.size(), static_cast<qsizetype>(cases.size()));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case &c = cases[i];
    SCOPED_TRACE(c.Hex.toStdString());
    const QJsonObject entry = parsed[static_cast<qsizetype>(i)].toObject();
    EXPECT_EQ(entry["key"].toString(), c.Text);
    EXPECT_EQ(entry.contains("key_hex"), !c.Hex.isEmpty());
    EXPECT_EQ(entry["key_hex"].toString(), c.Hex);
    EXPECT_EQ(entry["slots"].toObject()["FNV"].toInteger(), FNVHash(c.Key.c_str(), 101));
  }
}

// The runs' exports are the window's: the same records written by the same
// writers, so a CSV or JSON file from a script and one saved from the window
// read alike.
TEST(CliRunExport, DistributionCsvIsTheWindowsExport) {
  TempFolder dir;
  const std::string file = dir.Write("keys.txt", "ant bee cat dog eel fox gnu hen owl pig");
  CliRig rig;
  const CliOutcome csv = rig.Run(
      {"distribution", file, "--format", "csv", "--function", "FNV", "--function", "Simple"});
  ASSERT_EQ(csv.Status, ExitSuccess) << csv.Err;

  // The window's records for the same settings.
  KeyStore keys;
  std::atomic<bool> noStop{false};
  const StopFlag stop(noStop);
  RunProgress progress;
  auto source = KeysFileSource::Open(file);
  ASSERT_TRUE(source);
  ASSERT_EQ(ReadKeys(*source, keys, progress, stop), ReadKeysResult::Completed);
  struct : FunctionChoice {
    int Count() const override { return 13; }
    bool IsTicked(int Item) const override { return Item == 0 || Item == 10; }  // Simple, FNV
  } ticks;
  const DistributionControls controls;
  struct : LineSink {
    void AppendLine(std::string_view) override {}
  } lines;
  RunList records;
  DistributionIO io{{lines, stop, progress, &records}, ticks, controls};
  RunDistributionTest(keys, ParseDistributionSettings("10000000", "0.500", keys.size()), 0, io);
  // The window names the file it loaded, with its size, as the program does.
  NameKeysFile(records.Runs, 0, file, std::filesystem::file_size(file));
  EXPECT_EQ(TimelessCsv(csv.Out), TimelessCsv(ResultsCsv(records.Runs)));
  EXPECT_EQ(csv.Lines().at(0).substr(0, 29), "run number,kind of run,functi");
  // A row per probe count that occurs: Simple's 1 and 2, FNV's 1 to 4, 8 and 9.
  EXPECT_EQ(csv.Lines().size(), 9u);

  const CliOutcome json = rig.Run(
      {"distribution", file, "--format", "json", "--function", "FNV", "--function", "Simple"});
  ASSERT_EQ(json.Status, ExitSuccess) << json.Err;
  EXPECT_EQ(TimelessJson(json.Out), TimelessJson(ResultsJson(records.Runs)));
  const QJsonArray runs = Parsed(json.Out).object()["runs"].toArray();
  ASSERT_EQ(runs.size(), 1);
  EXPECT_EQ(runs[0].toObject()["kind"].toString(), "distribution");
  const QJsonArray functions = runs[0].toObject()["functions"].toArray();
  ASSERT_EQ(functions.size(), 2);
  EXPECT_EQ(functions[1].toObject()["name"].toString(), "FNV");
  EXPECT_EQ(functions[1].toObject()["keys"].toInt(), 10);
}

// Speed and sweep write JSON that parses, with their kind and every function.
TEST(CliRunExport, SpeedAndSweepJsonParse) {
  TempFolder dir;
  const std::string file = dir.Write("keys.txt", "ant bee cat dog eel fox gnu hen owl pig");
  CliRig rig;
  const CliOutcome speed = rig.Run({"speed", "--format", "json", "--iterations", "10"});
  ASSERT_EQ(speed.Status, ExitSuccess) << speed.Err;
  const QJsonObject timed = Parsed(speed.Out).object()["runs"].toArray()[0].toObject();
  EXPECT_EQ(timed["kind"].toString(), "speed");
  EXPECT_EQ(timed["settings"].toObject()["key_length"].toInt(), 256);
  EXPECT_EQ(timed["functions"].toArray().size(), 13);

  const CliOutcome sweep = rig.Run({"sweep", file, "--format", "json", "--function", "Knuth"});
  ASSERT_EQ(sweep.Status, ExitSuccess) << sweep.Err;
  const QJsonObject swept = Parsed(sweep.Out).object()["runs"].toArray()[0].toObject();
  EXPECT_EQ(swept["kind"].toString(), "sweep");
  EXPECT_EQ(swept["functions"].toArray().size(), 19) << "one per load factor";

  const CliOutcome csv = rig.Run({"speed", "--format", "csv", "--iterations", "10"});
  EXPECT_EQ(csv.Lines().at(0),
            "run number,kind of run,function,keys,table size,load factor,secondary function,"
            "average probes,ideal expectation,most probes,seconds,stopped,iterations,"
            "planned iterations,planned keys,keys file,keys file bytes,function seconds,"
            "program version");
  EXPECT_EQ(csv.Lines().size(), 14u);
  EXPECT_NE(csv.Lines().at(1).find(",false,10,10,,,,"), std::string::npos) << csv.Lines().at(1);
  EXPECT_TRUE(csv.Lines().at(1).ends_with(std::string(",") + ProgramVersion()))
      << csv.Lines().at(1);
}

}  // namespace
