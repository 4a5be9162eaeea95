#pragma once
// Standard input (or any open descriptor) as a source of keys. A read that a
// signal interrupts ends the input once the stop is set, so that Ctrl+C ends
// a wait on a terminal or an idle pipe.

#include "perf/KeysFile.h"
#include "perf/PerfIO.h"

#include <cstddef>
#include <cstdint>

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
