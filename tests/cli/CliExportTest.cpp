// slotwise-cli's CSV and JSON: JSON that a real parser reads back with the
// figures in place, CSV with its header. Qt's parser is the reader here; the
// program itself uses no Qt.

#include "CliSupport.h"
#include "HashFunctions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(entry["key"].toString(),
              QString::fromLatin1(key.data(), static_cast<int>(key.size())));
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

}  // namespace
