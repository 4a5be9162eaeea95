#include "cli/FdSource.h"

#include <cerrno>
#include <cstring>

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
