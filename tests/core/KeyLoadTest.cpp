// How a table takes a key: copied into 32 bytes, cut to 31 characters, zeros
// after it. The copy reads 32 bytes at once where they lie on the key's page,
// so these tests put keys at every offset before a page the process may not
// read, and garbage after each key's end.

#include "core/OAHashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// A readable page followed by one that faults on any access.
class GuardedPage {
 public:
  GuardedPage() : Size(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    void *at = mmap(nullptr, 2 * Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) return;
    Base = static_cast<char *>(at);
    if (mprotect(Base + Size, Size, PROT_NONE) != 0) {
      munmap(Base, 2 * Size);
      Base = nullptr;
    }
  }
  ~GuardedPage() {
    if (Base != nullptr) munmap(Base, 2 * Size);
  }
  GuardedPage(const GuardedPage &) = delete;
  GuardedPage &operator=(const GuardedPage &) = delete;

  [[nodiscard]] bool Mapped() const noexcept { return Base != nullptr; }
  // Writes Bytes so that its last byte is the readable page's last, after
  // filling the page with 'x'; returns where Bytes starts.
  const char *AtEnd(const std::string &Bytes) {
    std::memset(Base, 'x', Size);
    char *start = Base + Size - Bytes.size();
    std::memcpy(start, Bytes.data(), Bytes.size());
    return start;
  }

 private:
  std::size_t Size;
  char *Base = nullptr;
};

// What the key must become: its first 31 characters at most, zeros after.
std::string Expected(const std::string &Text) {
  std::string e = Text.substr(0, MAX_KEYLEN - 1);
  e.resize(MAX_KEYLEN, '\0');
  return e;
}

std::string Loaded(const OAHTKey &Key) { return std::string(Key.Text(), MAX_KEYLEN); }

const std::string Letters = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";  // 46

// A fault here (SIGSEGV) means the copy read into the page after the key's.
TEST(KeyLoad, KeysEndingAtAPageEndAreReadWithinTheirPage) {
  GuardedPage page;
  ASSERT_TRUE(page.Mapped());
  for (std::size_t length = 0; length <= Letters.size(); ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    const std::string text = Letters.substr(0, length);
    const OAHTKey key(page.AtEnd(text + '\0'));
    EXPECT_EQ(key.Length(), std::min<std::size_t>(length, MAX_KEYLEN - 1));
    EXPECT_EQ(Loaded(key), Expected(text));
  }
}

// The table reads at most 31 characters: 31 bytes at the page end with no
// terminator after them are a whole key.
TEST(KeyLoad, ThirtyOneCharactersAtThePageEndNeedNoTerminator) {
  GuardedPage page;
  ASSERT_TRUE(page.Mapped());
  const std::string text = Letters.substr(0, MAX_KEYLEN - 1);
  const char *at = page.AtEnd(text);
  EXPECT_EQ(Loaded(OAHTKey(at)), Expected(text));

  OAHashTable<char *> table(
      OAHTSettings<char *>(11, FNVHash, nullptr, 0.9, 2.0, DeletionPolicy::Mark, nullptr));
  table.Insert(at, nullptr);
  EXPECT_TRUE(table.Contains(text.c_str()));
  table.Find(at);
  OAHTKey prepared;
  table.Prepare(at, prepared);
  EXPECT_EQ(Loaded(prepared), Expected(text));
}

// The bytes after a key's terminator, here 0xFF, never reach its copy: a
// table would then tell equal keys apart. Every start within 32 bytes of an
// alignment, on both sides of the 16-byte halves of the copy.
TEST(KeyLoad, BytesAfterTheKeyNeverReachTheCopy) {
  alignas(64) char buffer[160];
  for (std::size_t offset = 0; offset < 32; ++offset) {
    for (const std::size_t length : {0u, 1u, 7u, 8u, 15u, 16u, 17u, 30u, 31u, 32u, 33u, 46u}) {
      SCOPED_TRACE("offset " + std::to_string(offset) + ", length " + std::to_string(length));
      std::memset(buffer, 0xFF, sizeof buffer);
      const std::string text = Letters.substr(0, length);
      std::memcpy(buffer + offset, text.c_str(), text.size() + 1);
      const OAHTKey key(buffer + offset);
      EXPECT_EQ(key.Length(), std::min<std::size_t>(length, MAX_KEYLEN - 1));
      EXPECT_EQ(Loaded(key), Expected(text));
    }
  }
}

// Bytes above 127 are characters like any other; only a zero byte ends a key.
TEST(KeyLoad, HighBytesAreCharacters) {
  const std::string text = "\x80\xFF\x01\x7F\xC3\xA9";
  EXPECT_EQ(Loaded(OAHTKey(text.c_str())), Expected(text));
}

}  // namespace
