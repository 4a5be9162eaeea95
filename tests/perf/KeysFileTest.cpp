#include "KeysFile.h"

#include "PerfFakes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

using Keys = std::vector<std::string>;

struct ReadOutcome {
  Keys Read;
  ReadKeysResult Result;
  int Pumps;
};

ReadOutcome ReadAll(const std::string &Bytes, std::size_t BlockSize) {
  StringSource source(Bytes, BlockSize);
  std::list<std::string> keys;
  CountingPump pump;
  bool stop = false;
  StopFlag flag(stop);
  const ReadKeysResult r = ReadKeys(source, keys, pump, flag);
  return {Keys(keys.begin(), keys.end()), r, pump.Calls};
}

TEST(ReadKeysTest, SplitsAtTheSixWhiteSpaceBytesOnly) {
  const std::string long40(40, 'k');
  const std::string long5000 = std::string(2500, 'x') + std::string(2500, '\xE9');
  struct Case {
    const char *Name;
    std::string Bytes;
    Keys Want;
  };
  const Case cases[] = {
      {"line feeds", "alpha\nbeta\ngamma\n", {"alpha", "beta", "gamma"}},
      {"carriage return and line feed", "alpha\r\nbeta\r\ngamma\r\n", {"alpha", "beta", "gamma"}},
      {"no final line break", "alpha\nbeta\ngamma", {"alpha", "beta", "gamma"}},
      {"empty file", "", {}},
      {"only white space", " \t\n\v\f\r \r\n  ", {}},
      {"duplicates stay", "same\nsame\n", {"same", "same"}},
      {"two words on a line, blanks around", "  a b  \n\n\n", {"a", "b"}},
      {"every separator", "1\t2\n3\v4\f5\r6 7", {"1", "2", "3", "4", "5", "6", "7"}},
      {"40-byte line stays whole", long40 + "\n", {long40}},
      {"key of thousands of bytes", long5000 + "\nend", {long5000, "end"}},
      // Only the six bytes separate: other control bytes, NUL, DEL and bytes
      // above 127 (0x85 and 0xA0 are white space in some encodings) are key bytes.
      {"binary bytes belong to keys",
       std::string("a\0b\n\x1c\x7f\x85\xa0\xff\n\0", 11),
       {std::string("a\0b", 3), "\x1c\x7f\x85\xa0\xff", std::string(1, '\0')}},
  };
  for (const Case &c : cases) {
    // Small blocks put key and separator boundaries across reads.
    for (std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
      SCOPED_TRACE(std::string(c.Name) + ", block " + std::to_string(block));
      const ReadOutcome out = ReadAll(c.Bytes, block);
      EXPECT_EQ(out.Read, c.Want);
      EXPECT_EQ(out.Result, ReadKeysResult::Completed);
      EXPECT_EQ(out.Pumps, static_cast<int>(c.Want.size())) << "the window runs after every key";
    }
  }
}

TEST(ReadKeysTest, StopEndsTheReadAfterTheCurrentKey) {
  StringSource source("a b c d e");
  std::list<std::string> keys;
  bool stop = false;
  StopFlag flag(stop);
  CountingPump pump;
  pump.OnCall = [&](int call) { stop = call == 2; };
  EXPECT_EQ(ReadKeys(source, keys, pump, flag), ReadKeysResult::Stopped);
  EXPECT_EQ(Keys(keys.begin(), keys.end()), (Keys{"a", "b"}));
}

TEST(ReadKeysTest, ProgressCountsBytesOfTheSource) {
  StringSource source("one two three", 4);
  std::list<std::string> keys;
  bool stop = false;
  StopFlag flag(stop);
  CountingPump pump;
  ReadKeys(source, keys, pump, flag);
  ASSERT_EQ(pump.Seen.size(), 3u);
  for (const WorkProgress &p : pump.Seen) {
    EXPECT_EQ(p.Total, 13u);
    EXPECT_LE(p.Done, p.Total);
  }
  EXPECT_EQ(pump.Seen.back().Done, 13u);
}

// Gives its bytes, then fails as a vanished or unreadable file would.
struct FailingSource final : ByteSource {
  std::string Bytes = "first second third";
  bool Given = false;
  std::size_t Read(char *Buffer, std::size_t Size) override {
    if (Given) throw KeysFileError("Input/output error");
    Given = true;
    const std::size_t n = std::min(Size, Bytes.size());
    std::memcpy(Buffer, Bytes.data(), n);
    return n;
  }
};

TEST(ReadKeysTest, FailuresPropagate) {
  std::list<std::string> keys;
  bool stop = false;
  StopFlag flag(stop);
  CountingPump pump;
  FailingSource failing;
  EXPECT_THROW(ReadKeys(failing, keys, pump, flag), KeysFileError);

  // Keys that would not fit in the given memory: many short ones, or one long
  // key with no white space (such as a device full of zero bytes).
  for (const std::string &bytes : {std::string(2000, 'a') + " b", std::string("a b c d e f g h")}) {
    StringSource source(bytes, 16);
    keys.clear();
    EXPECT_THROW(ReadKeys(source, keys, pump, flag, 4 * KeyMemoryCost(1)), KeysFileError);
  }
}

class KeysFileSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() / ("slotwise-keys-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::filesystem::path Dir;
};

TEST_F(KeysFileSourceTest, ReadsARegularFile) {
  const auto file = Dir / "keys.txt";
  std::ofstream(file, std::ios::binary) << "alpha\r\nbeta\ngamma";
  auto source = KeysFileSource::Open(file.string());
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->SizeHint(), 17u);
  std::list<std::string> keys;
  bool stop = false;
  StopFlag flag(stop);
  CountingPump pump;
  EXPECT_EQ(ReadKeys(*source, keys, pump, flag), ReadKeysResult::Completed);
  EXPECT_EQ(Keys(keys.begin(), keys.end()), (Keys{"alpha", "beta", "gamma"}));
}

TEST_F(KeysFileSourceTest, RefusesWhatIsNotARegularFile) {
  // A folder has no keys, and a device would never end.
  for (const std::string &name :
       {(Dir / "missing.txt").string(), Dir.string(), std::string("/dev/zero")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(KeysFileSource::Open(name), nullptr);
  }
}

}  // namespace
