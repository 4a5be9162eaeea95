#pragma once
// Standard input (or any open descriptor) as a source of keys. A read that a
// signal interrupts ends the input once the stop is set, so that Ctrl+C ends
// a wait on a terminal or an idle pipe.

#include "perf/KeysFile.h"
#include "perf/PerfIO.h"

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <vector>

class FdSource final : public ByteSource {
 public:
  // Fd stays open: it belongs to the caller.
  FdSource(int Fd, const StopFlag &Stop) noexcept;
  std::size_t Read(char *Buffer, std::size_t Size) override;
  [[nodiscard]] std::uint64_t SizeHint() const override { return Size; }

 private:
  int Fd;
  const StopFlag &Stop;
  std::uint64_t Size = 0;  // a regular file's size, else 0
};

// Standard output (or any open descriptor) for a stream, in blocks. A
// descriptor left non-blocking by a program that shares it is waited on as a
// blocking one: through the standard stream a slow reader made every run
// with more than a pipe's 64 KiB of output fail. A write that fails for any
// other reason leaves errno as it says, and the stream bad.
class FdOutput final : public std::streambuf {
 public:
  explicit FdOutput(int Fd);
  ~FdOutput() override;
  FdOutput(const FdOutput &) = delete;
  FdOutput &operator=(const FdOutput &) = delete;

 protected:
  int_type overflow(int_type C) override;
  int sync() override;
  std::streamsize xsputn(const char *Text, std::streamsize Count) override;

 private:
  [[nodiscard]] bool WriteAll(const char *Bytes, std::size_t Count) noexcept;
  int Fd;
  std::vector<char> Block;
  bool Failed = false;
};
