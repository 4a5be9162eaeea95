#include "KeysFile.h"

#include "SystemMemory.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<KeysFileSource> KeysFileSource::Open(const std::string &FileName) {
  const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<KeysFileSource>(
      new KeysFileSource(fd, static_cast<std::uint64_t>(st.st_size)));
}

KeysFileSource::~KeysFileSource() { ::close(Fd); }

std::size_t KeysFileSource::Read(char *Buffer, std::size_t Size) {
  for (;;) {
    const ssize_t n = ::read(Fd, Buffer, Size);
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

std::size_t KeyMemoryCost(std::size_t KeyLength) noexcept {
  // A list node holding the string object, plus the string's own block once
  // the key no longer fits in the object; 16 bytes of allocator overhead each.
  constexpr std::size_t node = sizeof(void *) * 2 + sizeof(std::string) + 16;
  constexpr std::size_t inPlace = 15;
  return node + (KeyLength > inPlace ? KeyLength + 1 + 16 : 0);
}

namespace {

constexpr std::array<bool, 256> SeparatorTable = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[static_cast<std::size_t>(c)] = IsKeySeparator(static_cast<unsigned char>(c));
  return t;
}();

inline bool IsSeparator(char c) noexcept { return SeparatorTable[static_cast<unsigned char>(c)]; }

[[noreturn]] void TooLarge() {
  throw KeysFileError("The keys of the file do not fit in the memory of this machine.");
}

}  // namespace

ReadKeysResult ReadKeys(ByteSource &Source, std::list<std::string> &Keys, EventPump &Pump,
                        const StopFlag &Stop, std::size_t MemoryLimit) {
  constexpr std::size_t blockSize = 1 << 20;
  std::vector<char> block(blockSize);
  WorkProgress progress;
  progress.Total = Source.SizeHint();

  std::size_t memory = 0;
  std::string partial;  // a key that runs past the end of a block
  bool inKey = false;

  // Returns false when the work is to stop.
  auto keyDone = [&](std::size_t length) {
    memory += KeyMemoryCost(length);
    if (memory > MemoryLimit) TooLarge();
    Pump.ProcessEvents(progress);
    return !Stop.IsSet();
  };

  for (;;) {
    const std::size_t got = Source.Read(block.data(), block.size());
    if (got == 0) break;
    progress.Done += got;
    const char *p = block.data();
    const char *const end = p + got;
    while (p < end) {
      if (!inKey) {
        while (p < end && IsSeparator(*p)) ++p;
        if (p == end) break;
        inKey = true;
      }
      const char *q = p;
      while (q < end && !IsSeparator(*q)) ++q;
      if (q == end) {  // the key goes on in the next block
        if (memory + partial.size() + static_cast<std::size_t>(q - p) > MemoryLimit) TooLarge();
        partial.append(p, q);
        p = q;
        break;
      }
      if (partial.empty()) {
        Keys.emplace_back(p, q);
      } else {
        partial.append(p, q);
        Keys.push_back(std::move(partial));
        partial = std::string();
      }
      inKey = false;
      p = q + 1;  // past the separator
      if (!keyDone(Keys.back().size())) return ReadKeysResult::Stopped;
    }
  }
  if (inKey) {  // the last key runs to the very end of the file
    Keys.push_back(std::move(partial));
    if (!keyDone(Keys.back().size())) return ReadKeysResult::Stopped;
  }
  return ReadKeysResult::Completed;
}
