// The CSV export's long layout read back with a CSV parser (RFC 4180): a
// row per (run, function, probe count) that occurs, every row as wide as the
// header, and the distributions whole again from the rows.

#include "perf/RunResults.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Fields in double quotes may hold commas, line feeds and doubled quotes.
std::vector<std::vector<std::string>> ParseCsv(const std::string &Text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  // inField stays true while a field is pending even if it holds no characters, so an empty last
  // field is not lost when the text ends without a line feed.
  bool quoted = false, inField = false;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (quoted) {
      // The doubled quote is tested before the closing one: in "a""b" the first inner quote sees
      // its twin, adds one quote and skips the second, giving a"b.
      if (c == '"' && i + 1 < Text.size() && Text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"' && field.empty()) {
      // A quote opens quoting only while the field is empty; after other characters it falls
      // through and is kept as text.
      quoted = inField = true;
    } else if (c == ',') {
      row.push_back(std::move(field));
      field.clear();
      // A comma promises another field, so a text ending in "a," yields two fields, the second
      // empty.
      inField = true;
    } else if (c == '\n') {
      row.push_back(std::move(field));
      field.clear();
      rows.push_back(std::move(row));
      row.clear();
      inField = false;
    } else {
      field += c;
      inField = true;
    }
  }
  EXPECT_FALSE(quoted) << "a quote is left open";
  // Takes in a last row that has no line feed; after a final line feed both conditions are false
  // and no empty row is added.
  if (inField || !row.empty()) {
    row.push_back(std::move(field));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Counts[i] is the number of keys that took i + 1 probes, so the key total is the sum, taken
// before Counts is moved from.
FunctionRecord Distribution(std::string Name, std::vector<std::uint64_t> Counts) {
  FunctionRecord f;
  f.Name = std::move(Name);
  f.TableSize = 200000;
  std::uint64_t keys = 0;
  for (const std::uint64_t c : Counts) keys += c;
  f.ProbeCounts = std::move(Counts);
  f.Extent = {keys, keys, false};
  f.RunSeconds = 0.5;
  return f;
}

// A linear-probing run of "Simple" whose worst key took 104,053 probes was
// 104,053 columns wide; long, it is a row per count that occurs.
TEST(CsvLongLayout, ReadsBackIntoTheSameDistributions) {
  RunRecord run;
  run.Kind = RunKind::Distribution;
  run.KeyCount = 10;
  run.TableSize = 200000;
  run.Secondary = "None (Linear probing)";
  std::vector<std::uint64_t> simple(104053, 0);
  simple[0] = 6;
  simple[1] = 2;
  simple[104052] = 1;
  // The second name holds a comma, quotes and a line feed, so it reads back whole only if the
  // export quotes it.
  run.Functions = {Distribution("Simple", simple), Distribution("F,\"N\"\nV", {3})};
  RunRecord speed;
  speed.Kind = RunKind::Speed;
  FunctionRecord timed;
  timed.Name = "FNV";
  timed.Seconds = 0.25;
  speed.Functions = {timed};
  std::vector<RunRecord> runs = {run, speed};
  NameKeysFile(runs, 0, "my keys, 2.txt", 1234);

  const auto rows = ParseCsv(ResultsCsv(runs));
  ASSERT_GE(rows.size(), 2u);
  const std::vector<std::string> &header = rows[0];
  // Columns are found by name, so their order may change. A missing one fails the test but yields
  // 0, which keeps later indexing in range.
  const auto column = [&](const char *Name) {
    for (std::size_t i = 0; i < header.size(); ++i)
      if (header[i] == Name) return i;
    ADD_FAILURE() << "no column " << Name;
    return std::size_t{0};
  };
  EXPECT_LT(header.size(), 40u);
  const std::size_t runCol = column("run number"), functionCol = column("function"),
                    probesCol = column("probes"), keysCol = column("keys with probes"),
                    fileCol = column("keys file"), bytesCol = column("keys file bytes"),
                    secondsCol = column("function seconds"), versionCol = column("program version");

  std::map<std::pair<std::string, std::string>, std::vector<std::uint64_t>> counts;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    const std::vector<std::string> &row = rows[r];
    ASSERT_EQ(row.size(), header.size());
    EXPECT_EQ(row[versionCol], ProgramVersion());
    if (row[runCol] == "1") {
      EXPECT_EQ(row[fileCol], "my keys, 2.txt");
      EXPECT_EQ(row[bytesCol], "1234");
      EXPECT_EQ(row[secondsCol], "0.5");
      std::vector<std::uint64_t> &c = counts[{row[runCol], row[functionCol]}];
      const std::size_t probes = std::stoul(row[probesCol]);
      // Stops a zero from wrapping round in probes - 1 below.
      ASSERT_GE(probes, 1u);
      // Grows to the highest count seen; counts without a row stay 0, which lets the result equal
      // the mostly zero input.
      if (c.size() < probes) c.resize(probes, 0);
      c[probes - 1] = std::stoull(row[keysCol]);
      EXPECT_NE(c[probes - 1], 0u) << "a count that does not occur has no row";
    } else {
      EXPECT_EQ(row[functionCol], "FNV");
      EXPECT_EQ(row[fileCol], "") << "a speed run reads no keys file";
      EXPECT_EQ(row[secondsCol], "0.25");
      EXPECT_EQ(row[probesCol], "");
    }
  }
  // The header, three rows for Simple (1, 2 and 104,053 probes), one for the quoted name and one
  // for the speed run.
  EXPECT_EQ(rows.size(), 1u + 3u + 1u + 1u);
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ((counts[{"1", "Simple"}]), simple);
  EXPECT_EQ((counts[{"1", "F,\"N\"\nV"}]), std::vector<std::uint64_t>{3});
}

}  // namespace
