#include "perf/KeysFile.h"

#include "tests/perf/PerfFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Keys = std::vector<std::string>;

struct ReadOutcome {
  Keys Read;
  ReadKeysResult Result;
  WorkProgress Progress;
};

// A reader's stop flag and progress, as the window holds them.
using ReadRig = RunRig;

ReadOutcome ReadAll(const std::string &Bytes, std::size_t BlockSize) {
  StringSource source(Bytes, BlockSize);
  KeyStore keys;
  ReadRig rig;
  const ReadKeysResult r = ReadKeys(source, keys, rig.Progress, rig.Stop);
  return {KeysOf(keys), r, rig.Progress.Read()};
}

TEST(ReadKeysTest, SplitsAtTheSixWhiteSpaceBytesOnly) {
  const std::string long40(40, 'k');
  const std::string long5000 = std::string(2500, 'x') + std::string(2500, '\xE9');
  // Longer than the reader's own block, which its read sizes never exceed.
  const std::string long3M = std::string(3 << 20, 'y') + "z";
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
      {"key of megabytes", "a\n" + long3M + "\nb", {"a", long3M, "b"}},
      // Runs of control bytes, which are key bytes, beside real separators and
      // across eight-byte words.
      {"control bytes beside separators",
       std::string("k\x01\x02\x1f\0 t\x0e\x0f\x1f\x1f\x1f\x1f\x1f\x1f\x1f\x1f\x08\tz\x1f \x21", 23),
       {std::string("k\x01\x02\x1f\0", 5), "t\x0e\x0f\x1f\x1f\x1f\x1f\x1f\x1f\x1f\x1f\x08", "z\x1f",
        "!"}},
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
      EXPECT_EQ(out.Progress.Done, c.Bytes.size()) << "the progress ends at every byte read";
      EXPECT_EQ(out.Progress.Total, c.Bytes.size());
    }
  }
}

// Blocks of a string; OnRead runs before block n (0-based) is given, with
// the reader's progress at that moment.
struct WatchedSource final : ByteSource {
  StringSource Bytes;
  int Reads = 0;
  std::function<void(int)> OnRead;
  WatchedSource(std::string B, std::size_t BlockSize) : Bytes(std::move(B), BlockSize) {}
  std::size_t Read(char *Buffer, std::size_t Size) override {
    if (OnRead) OnRead(Reads);
    ++Reads;
    return Bytes.Read(Buffer, Size);
  }
  std::uint64_t SizeHint() const override { return Bytes.SizeHint(); }
};

TEST(ReadKeysTest, StopEndsTheReadAfterTheCurrentKey) {
  // The stop is clicked while the second block ("c d ") is read: "c" is the
  // key under way, and the read ends after it.
  WatchedSource source("a b c d e", 4);
  KeyStore keys;
  ReadRig rig;
  source.OnRead = [&](int Block) { rig.StopRequested = Block == 1; };
  EXPECT_EQ(ReadKeys(source, keys, rig.Progress, rig.Stop), ReadKeysResult::Stopped);
  EXPECT_EQ(KeysOf(keys), (Keys{"a", "b", "c"}));
}

TEST(ReadKeysTest, StopEndsTheReadInsideAnEndlessKey) {
  // Blocks of one key that never ends: a stop checked only after keys would
  // read on until the memory gives out.
  struct Endless final : ByteSource {
    int Reads = 0;
    std::function<void(int)> OnRead;
    std::size_t Read(char *Buffer, std::size_t Size) override {
      OnRead(Reads++);
      std::memset(Buffer, 'x', Size);
      return Size;
    }
  } source;
  KeyStore keys;
  ReadRig rig;
  source.OnRead = [&](int Block) { rig.StopRequested = Block == 2; };
  EXPECT_EQ(ReadKeys(source, keys, rig.Progress, rig.Stop, std::size_t{256} << 20),
            ReadKeysResult::Stopped);
  EXPECT_EQ(source.Reads, 3);
  EXPECT_TRUE(keys.empty());
}

TEST(ReadKeysTest, ProgressCountsBytesOfTheSource) {
  WatchedSource source("one two three", 4);
  KeyStore keys;
  ReadRig rig;
  std::vector<std::uint64_t> seen;
  source.OnRead = [&](int) {
    const WorkProgress p = rig.Progress.Read();
    EXPECT_EQ(p.Total, 13u);
    seen.push_back(p.Done);
  };
  ReadKeys(source, keys, rig.Progress, rig.Stop);
  EXPECT_EQ(seen, (std::vector<std::uint64_t>{0, 4, 8, 12, 13})) << "updated as each block is read";
  EXPECT_EQ(rig.Progress.Read().Done, 13u);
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
  KeyStore keys;
  ReadRig rig;
  FailingSource failing;
  EXPECT_THROW(ReadKeys(failing, keys, rig.Progress, rig.Stop), KeysFileError);

  // Keys that would not fit in the given memory: many short ones, or one long
  // key with no white space (such as a device full of zero bytes).
  for (const std::string &bytes : {std::string(2000, 'a') + " b", std::string("a b c d e f g h")}) {
    StringSource source(bytes, 16);
    keys.clear();
    EXPECT_THROW(ReadKeys(source, keys, rig.Progress, rig.Stop, 4 * KeyStore::KeyCost(1)),
                 KeysFileError);
  }
}

TEST(ReadKeysTest, MemoryLimitIsTheStoresOwnCost) {
  // Keys that take exactly the limit fit; one byte more does not. A cost
  // model off by a byte per key would refuse the first or accept the second.
  struct Case {
    const char *Bytes;
    std::size_t Limit;
    bool Fits;
  };
  const std::size_t four = 3 * KeyStore::KeyCost(1) + KeyStore::KeyCost(6);
  const Case cases[] = {
      {"a b c\r\nlonger", four, true},
      {"a b c\r\nlonger", four - 1, false},
      {"a b c\r\nlonger!", four, false},  // the last key one byte longer
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.Bytes) + ", limit " + std::to_string(c.Limit));
    for (std::size_t block : {std::size_t{2}, std::size_t{1} << 20}) {
      StringSource source(c.Bytes, block);
      KeyStore keys;
      ReadRig rig;
      if (c.Fits) {
        EXPECT_EQ(ReadKeys(source, keys, rig.Progress, rig.Stop, c.Limit),
                  ReadKeysResult::Completed);
        EXPECT_EQ(keys.MemoryBytes(), c.Limit);
      } else {
        try {
          ReadKeys(source, keys, rig.Progress, rig.Stop, c.Limit);
          ADD_FAILURE() << "keys over the limit were kept";
        } catch (const KeysFileError &e) {
          EXPECT_STREQ(e.what(), "The keys of the file do not fit in the memory of this machine.");
        }
      }
    }
  }
}

// Announces more bytes than any machine could hold.
struct HugeSource final : ByteSource {
  std::size_t Read(char *, std::size_t) override { return 0; }
  std::uint64_t SizeHint() const override { return std::uint64_t{1} << 62; }
};

TEST(ReadKeysTest, RoomThatCannotBeHadIsTheMemoryError) {
  // Without a limit to stop it first, the reservation for the announced size
  // fails; that is the keys not fitting, not an allocation failure that
  // would escape the window's handling of a failed load.
  HugeSource source;
  KeyStore keys;
  ReadRig rig;
  EXPECT_THROW(ReadKeys(source, keys, rig.Progress, rig.Stop, SIZE_MAX), KeysFileError);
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
  KeyStore keys;
  ReadRig rig;
  EXPECT_EQ(ReadKeys(*source, keys, rig.Progress, rig.Stop), ReadKeysResult::Completed);
  EXPECT_EQ(KeysOf(keys), (Keys{"alpha", "beta", "gamma"}));
}

TEST_F(KeysFileSourceTest, RefusesWhatIsNotARegularFile) {
  // A folder has no keys, and a device would never end. A named pipe is
  // refused without being opened: opening one for reading waits until some
  // other process opens it for writing, and the window would freeze.
  const std::string fifo = (Dir / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string fifoLink = (Dir / "link-to-pipe").string();
  std::filesystem::create_symlink(fifo, fifoLink);
  const std::string socketName = (Dir / "socket").string();
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketName.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketName.c_str(), socketName.size() + 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);

  for (const std::string &name :
       {(Dir / "missing.txt").string(), Dir.string(), std::string("/dev/zero"),
        std::string("/dev/null"), fifo, fifoLink, socketName}) {
    SCOPED_TRACE(name);
    auto opened = std::async(std::launch::async, [&] { return KeysFileSource::Open(name); });
    if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << "the open waits";
      // A writer lets a reader stuck on the pipe go; without one the
      // future's destructor would hang the test.
      const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
    }
    EXPECT_EQ(opened.get(), nullptr);
  }
  ::close(sock);
}

}  // namespace
