#include "cli/FdSource.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

FdSource::FdSource(int fd, const StopFlag &stop) noexcept : Fd(fd), Stop(stop) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at >= 0 && at < st.st_size) Size = static_cast<std::uint64_t>(st.st_size - at);
  }
}

std::size_t FdSource::Read(char *Buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(Fd, Buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Left non-blocking by a program that shares it: wait as a blocking read
      // would (the run failed with "Resource temporarily unavailable"). The
      // descriptor's own mode is the sharers', so it stays as it is.
      pollfd ready{Fd, POLLIN, 0};
      if (::poll(&ready, 1, -1) < 0 && errno != EINTR) throw KeysFileError(std::strerror(errno));
      if (Stop.IsSet()) return 0;
      continue;
    }
    if (errno != EINTR) throw KeysFileError(std::strerror(errno));
    // Taken as the end of the input: the caller checks the stop after the read.
    if (Stop.IsSet()) return 0;
  }
}

FdOutput::FdOutput(int fd) : Fd(fd), Block(std::size_t{1} << 16) {
  setp(Block.data(), Block.data() + Block.size());
}

FdOutput::~FdOutput() { static_cast<void>(sync()); }

bool FdOutput::WriteAll(const char *Bytes, std::size_t Count) noexcept {
  while (Count > 0 && !Failed) {
    const ssize_t n = ::write(Fd, Bytes, Count);
    if (n > 0) {
      Bytes += n;
      Count -= static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{Fd, POLLOUT, 0};
      if (::poll(&ready, 1, -1) < 0 && errno != EINTR) Failed = true;
    } else if (n == 0 || errno != EINTR) {
      Failed = true;
    }
  }
  return !Failed;
}

int FdOutput::sync() {
  const auto pending = static_cast<std::size_t>(pptr() - pbase());
  const bool written = WriteAll(pbase(), pending);
  setp(Block.data(), Block.data() + Block.size());
  return written ? 0 : -1;
}

FdOutput::int_type FdOutput::overflow(int_type C) {
  if (sync() != 0) return traits_type::eof();
  if (traits_type::eq_int_type(C, traits_type::eof())) return traits_type::not_eof(C);
  *pptr() = traits_type::to_char_type(C);
  pbump(1);
  return C;
}

std::streamsize FdOutput::xsputn(const char *Text, std::streamsize Count) {
  const auto count = static_cast<std::size_t>(Count);
  if (count <= static_cast<std::size_t>(epptr() - pptr())) {
    traits_type::copy(pptr(), Text, count);
    pbump(static_cast<int>(count));
    return Count;
  }
  // Larger than the room left: what is held goes first, then the text itself.
  if (sync() != 0 || !WriteAll(Text, count)) return 0;
  return Count;
}
