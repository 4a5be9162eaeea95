#pragma once
// Reading the keys of a keys file: the maximal runs of bytes other than the six
// white-space bytes (tab, line feed, vertical tab, form feed, carriage return,
// space), in file order. Every other byte, NUL and bytes above 127 included,
// belongs to a key; keys have no length limit here.

#include "perf/KeyStore.h"
#include "perf/PerfIO.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

[[nodiscard]] constexpr bool IsKeySeparator(unsigned char c) noexcept {
  return c == 9 || c == 10 || c == 11 || c == 12 || c == 13 || c == 32;
}

// A read that failed part-way, or keys that would not fit in memory.
class KeysFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Bytes in large blocks.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to Size bytes; 0 at the end. Throws KeysFileError when reading fails.
  virtual std::size_t Read(char *Buffer, std::size_t Size) = 0;
  // Total bytes expected, for progress only (0: unknown).
  [[nodiscard]] virtual std::uint64_t SizeHint() const { return 0; }
};

// A regular file opened for reading.
class KeysFileSource final : public ByteSource {
 public:
  // Null when the file cannot be opened, or is not a regular file (a folder
  // gives no keys, a device such as /dev/zero would never end, and a named
  // pipe would keep the open waiting for a writer). Never waits to open; a
  // read may still wait, on a network file system for one.
  [[nodiscard]] static std::unique_ptr<KeysFileSource> Open(const std::string &FileName);
  ~KeysFileSource() override;
  KeysFileSource(const KeysFileSource &) = delete;
  KeysFileSource &operator=(const KeysFileSource &) = delete;

  std::size_t Read(char *Buffer, std::size_t Size) override;
  [[nodiscard]] std::uint64_t SizeHint() const override { return Size; }

 private:
  KeysFileSource(int fd, std::uint64_t size) noexcept : Fd(fd), Size(size) {}
  int Fd;
  std::uint64_t Size;
};

// Bytes held in memory (tests, benchmarks).
class StringSource final : public ByteSource {
 public:
  explicit StringSource(std::string bytes, std::size_t blockSize = 1 << 20)
      : Bytes(std::move(bytes)), BlockSize(blockSize) {}
  std::size_t Read(char *Buffer, std::size_t Size) override;
  [[nodiscard]] std::uint64_t SizeHint() const override { return Bytes.size(); }

 private:
  std::string Bytes;
  std::size_t BlockSize;
  std::size_t Pos = 0;
};

// Half the machine's physical memory.
[[nodiscard]] std::size_t DefaultKeysMemoryLimit() noexcept;

enum class ReadKeysResult { Completed, Stopped };

// Appends every key of Source to Keys, with the bytes read so far as Progress
// (updated once per block). Returns Stopped, with the keys so far appended,
// when Stop is set after a key or before a read. Throws KeysFileError when a read fails or when
// the keys would take more than MemoryLimit bytes of the store
// (KeyStore::MemoryBytes); the caller reads into a store of its own and keeps
// it only on completion, so a failed load leaves nothing half-read behind.
ReadKeysResult ReadKeys(ByteSource &Source, KeyStore &Keys, RunProgress &Progress,
                        const StopFlag &Stop, std::size_t MemoryLimit = DefaultKeysMemoryLimit());
