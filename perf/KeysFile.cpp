#include "perf/KeysFile.h"

#include "core/SystemMemory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <new>
#include <span>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<KeysFileSource> KeysFileSource::Open(const std::string &FileName) {
  // Only a regular file is opened at all: opening a named pipe for reading
  // waits for a writer, and a device may wait for anything. The open itself
  // does not wait either (a file with a lease on it would), and the
  // descriptor must still be the file looked at, not one put in its place
  // since.
  struct stat named {};
  if (::stat(FileName.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return nullptr;
  const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat opened {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != named.st_dev ||
      opened.st_ino != named.st_ino || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<KeysFileSource>(
      new KeysFileSource(fd, static_cast<std::uint64_t>(opened.st_size)));
}

KeysFileSource::~KeysFileSource() { ::close(Fd); }

std::size_t KeysFileSource::Read(char *Buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(Fd, Buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) throw KeysFileError(std::strerror(errno));
  }
}

std::size_t StringSource::Read(char *Buffer, std::size_t Size) {
  const std::size_t n = std::min({Size, BlockSize, Bytes.size() - Pos});
  std::memcpy(Buffer, Bytes.data() + Pos, n);
  Pos += n;
  return n;
}

std::size_t DefaultKeysMemoryLimit() noexcept { return PhysicalMemoryBytes() / 2; }

namespace {

constexpr std::array<bool, 256> SeparatorTable = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[static_cast<std::size_t>(c)] = IsKeySeparator(static_cast<unsigned char>(c));
  return t;
}();

inline bool IsSeparator(char c) noexcept { return SeparatorTable[static_cast<unsigned char>(c)]; }

// The first separator in [From, End), or End. Eight bytes at a time: a key
// byte is most often above 32, and a word with no byte of 32 or below has no
// separator.
inline const char *FindSeparator(const char *From, const char *End) noexcept {
  constexpr std::uint64_t ones = 0x0101010101010101u;
  constexpr std::uint64_t highs = 0x8080808080808080u;
  // The flag of the first byte below 33 is exact only counting from the low
  // end of the word, which is the first byte in memory on little-endian.
  constexpr bool wordwise = std::endian::native == std::endian::little;
  while (wordwise && End - From >= 8) {
    std::uint64_t word;
    std::memcpy(&word, From, 8);
    const std::uint64_t low = (word - ones * 33) & ~word & highs;
    if (low == 0) {
      From += 8;
      continue;
    }
    From += std::countr_zero(low) / 8;
    if (IsSeparator(*From)) return From;
    ++From;  // a control byte or NUL inside the key
  }
  while (From < End && !IsSeparator(*From)) ++From;
  return From;
}

[[noreturn]] void TooLarge() {
  throw KeysFileError("The keys of the file do not fit in the memory of this machine.");
}

}  // namespace

ReadKeysResult ReadKeys(ByteSource &Source, KeyStore &Keys, RunProgress &Progress,
                        const StopFlag &Stop, std::size_t MemoryLimit) try {
  constexpr std::size_t blockSize = 1 << 20;
  const std::uint64_t size = Source.SizeHint();
  Progress.BeginStep(size);
  std::uint64_t bytesRead = 0;
  // The file is read straight into the store, which is reserved once: its
  // keys with their NULs take at most its size plus one, and one byte more
  // of room finds its end. Pages past the keys are never touched.
  if (size != 0)
    Keys.ReserveBytes(static_cast<std::size_t>(std::min<std::uint64_t>(size + 2, MemoryLimit)));

  bool inKey = false;  // a key runs on from the previous block
  auto add = [&](const char *From, const char *To) {
    const auto length = static_cast<std::size_t>(To - From);
    if (Keys.MemoryBytes() + KeyStore::KeyCost(length) > MemoryLimit) TooLarge();
    Keys.AppendPart({From, length});
  };
  // Returns false when the work is to stop.
  auto keyDone = [&] {
    Keys.EndKey();
    return !Stop.IsSet();
  };

  for (;;) {
    // Also between reads: a key may run on for gigabytes, and a read that
    // waited long may come back after a stop.
    if (Stop.IsSet()) return ReadKeysResult::Stopped;
    const std::span<char> room = Keys.Room(1);
    const std::size_t got = Source.Read(room.data(), std::min(room.size(), blockSize));
    if (got == 0) break;
    bytesRead += got;
    Progress.SetDone(bytesRead);
    const char *p = room.data();
    const char *const end = p + got;
    while (p < end) {
      if (!inKey) {
        while (p < end && IsSeparator(*p)) ++p;
        if (p == end) break;
        inKey = true;
      }
      const char *const q = FindSeparator(p, end);
      add(p, q);
      if (q == end) break;  // the key goes on in the next block
      inKey = false;
      p = q + 1;  // past the separator
      if (!keyDone()) return ReadKeysResult::Stopped;
    }
  }
  // The last key may run to the very end of the file.
  if (inKey && !keyDone()) return ReadKeysResult::Stopped;
  return ReadKeysResult::Completed;
} catch (const std::bad_alloc &) {
  TooLarge();
}
