// slotwise-cli table --format json, read back with Qt's parser: what a course
// compares a student's table with.

#include "tests/cli/CliSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <gtest/gtest.h>

namespace {

TEST(TableJson, SlotsCountersAndEachOperationsPath) {
  CliRig rig;
  // 4 takes its home slot; 15 collides there and moves by 7 - (15 mod 7) = 6 to slot 10. Deleting
  // 4 then leaves a marker that the last find has to pass. The key with quotes also tests the
  // escaping of strings.
  const CliOutcome o = rig.Run({"table", "--size", "11", "--max-load", "1.0", "--primary",
                                "Reflexive", "--secondary-formula", "7 - (k mod 7)", "--format",
                                "json", "add", "4", "15", "\"q\"", "delete", "4", "find", "15"});
  EXPECT_EQ(o.Status, 1);  // the quoted key is no integer
  QJsonParseError error{};
  // The parser refuses text after the document, so this also checks that nothing else is printed
  // on standard output.
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(o.Out), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << o.Out;
  const QJsonObject root = doc.object();
  EXPECT_EQ(root["created"].toString(),
            "Table created: 11 slots, double hashing (formula 7 - (k mod 7) steps), Reflexive, "
            "Mark.");

  const QJsonArray cells = root["slots"].toArray();
  ASSERT_EQ(cells.size(), 11);
  // Slot 4 is deleted and not empty: an empty slot would end the search for 15 before it reached
  // slot 10.
  EXPECT_EQ(cells[4].toObject()["state"].toString(), "deleted");
  const QJsonObject fifteen = cells[10].toObject();
  EXPECT_EQ(fifteen["key"].toString(), "15");
  EXPECT_EQ(fifteen["home"].toInt(), 4);
  EXPECT_EQ(fifteen["step"].toInt(), 6);
  EXPECT_EQ(cells[0].toObject()["state"].toString(), "empty");
  EXPECT_EQ(root["listing"].toArray()[10].toString(), "[ 10]      15 (  4:  6;  2)");

  const QJsonObject counters = root["counters"].toObject();
  // Two keys went in and one was deleted; the refused key does not count.
  EXPECT_EQ(counters["item_count"].toInt(), 1);
  EXPECT_EQ(counters["table_size"].toInt(), 11);
  // The statistics hold the text as displayed, while the counters are numbers.
  EXPECT_EQ(root["statistics"].toObject()["Item count"].toString(), "1");

  const QJsonArray ops = root["operations"].toArray();
  // One entry for each key, not for each operation word: three adds, a delete and a find.
  ASSERT_EQ(ops.size(), 5);
  const QJsonObject second = ops[1].toObject();
  EXPECT_EQ(second["operation"].toString(), "add");
  EXPECT_EQ(second["path"].toArray(), (QJsonArray{4, 10}));
  EXPECT_FALSE(second["failed"].toBool());
  const QJsonObject quoted = ops[2].toObject();
  EXPECT_EQ(quoted["key"].toString(), "\"q\"");
  EXPECT_TRUE(quoted["failed"].toBool());
  // The window's own box for a key the function cannot read.
  EXPECT_EQ(quoted["error"].toString(),
            "Exception thrown by OAHashTable. The error message is: Unknown exception");
  // The same path as for the add, as the marker in slot 4 is probed like a key.
  EXPECT_EQ(ops[4].toObject()["path"].toArray(), (QJsonArray{4, 10}));
}

}  // namespace
