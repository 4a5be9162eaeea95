#pragma once
// slotwise-cli's runs: the command line read, the subcommand run on the
// calling thread with the window's own logic, and its lines written to
// standard output once it has ended, so that a run that fails half-way
// leaves no output that looks like a result. "hash -" alone writes as it
// reads: its input may never end.

#include <atomic>
#include <ostream>
#include <span>
#include <string>

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;  // the run cannot be done: a file, memory, no keys
inline constexpr int ExitUsage = 2;    // the command line asks for nothing runnable
inline constexpr int ExitStopped = 130;

struct CliIO {
  std::ostream &Out;
  std::ostream &Err;
  // Set by the SIGINT handler; the runs poll it as they poll the window's Stop.
  const std::atomic<bool> &Stop;
  // Standard error is a terminal, and this wide: the progress bar is drawn on it.
  bool ErrIsTerminal = false;
  int Columns = 80;
  int StdinFd = 0;  // what "-" reads
};

// Runs the command line Args (without the program's name) and returns the
// exit status. Messages go to IO.Err, one line each.
int RunCli(std::span<const std::string> Args, CliIO &IO);

// Why standard output took no more, from the errno its failed write left.
[[nodiscard]] std::string OutputFailure(int Errno);
