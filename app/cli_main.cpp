// slotwise-cli: the performance page's tests from a shell. Ctrl+C sets the
// stop flag the runs poll, so a run ends as the window's Stop button ends it.

#include "cli/CliRun.h"
#include "cli/FdSource.h"

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

std::atomic<bool> StopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnInterrupt(int) { StopRequested.store(true, std::memory_order_relaxed); }

}  // namespace

int main(int argc, char **argv) {
  // Without SA_RESTART, so that a read of standard input waiting for a
  // terminal or a pipe returns and sees the stop.
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);

  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // Both wait on a descriptor left non-blocking by a program that shares it.
  FdOutput standardOutput(STDOUT_FILENO), standardError(STDERR_FILENO);
  std::ostream out(&standardOutput), err(&standardError);
  err << std::unitbuf;  // messages go out as they are written, as std::cerr's
  CliIO io{out, err, StopRequested};
  io.ErrIsTerminal = ::isatty(STDERR_FILENO) == 1;
  winsize size{};
  if (io.ErrIsTerminal && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
    io.Columns = size.ws_col;
  io.StdinFd = STDIN_FILENO;
  return RunCli(args, io);
}
