// The slotwise-cli program as a shell runs it: what main adds to the logic
// (exit statuses, the Ctrl+C handler) and the libraries it loads.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

struct Finished {
  int Status = -1;  // the exit status, or -1 when a signal ended it
  std::string Out;
  std::string Err;
};

std::string ReadAll(int Fd) {
  std::string text;
  std::array<char, 4096> block{};
  for (ssize_t n; (n = ::read(Fd, block.data(), block.size())) > 0;)
    text.append(block.data(), static_cast<std::size_t>(n));
  ::close(Fd);
  return text;
}

// Starts the program with Args; its standard input is StdinFd (closed in the
// child's copy). Before, when given, is a command that runs the program (its
// path follows Before's words).
pid_t Spawn(const std::vector<std::string> &Args, int StdinFd, int &OutFd, int &ErrFd,
            const std::vector<std::string> &Before = {}) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, StdinFd, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  for (int fd : {out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  std::vector<char *> argv;
  for (const std::string &b : Before) argv.push_back(const_cast<char *>(b.c_str()));
  argv.push_back(const_cast<char *>(SLOTWISE_CLI_PATH));
  for (const std::string &a : Args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  OutFd = out[0];
  ErrFd = err[0];
  return pid;
}

Finished Wait(pid_t Pid, int OutFd, int ErrFd) {
  Finished f;
  // Both pipes are drained on threads of their own: a full one would block the program.
  std::thread errReader([&] { f.Err = ReadAll(ErrFd); });
  f.Out = ReadAll(OutFd);
  errReader.join();
  int status = 0;
  ::waitpid(Pid, &status, 0);
  f.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return f;
}

Finished RunProgram(const std::vector<std::string> &Args,
                    const std::vector<std::string> &Before = {}) {
  const int null = ::open("/dev/null", O_RDONLY);
  int out = -1, err = -1;
  const pid_t pid = Spawn(Args, null, out, err, Before);
  ::close(null);
  EXPECT_GT(pid, 0);
  return Wait(pid, out, err);
}

TEST(CliProgram, StatusesThroughMain) {
  const Finished version = RunProgram({"--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out, "slotwise-cli " SLOTWISE_VERSION "\n");

  const Finished usage = RunProgram({"speed", "--iterations"});
  EXPECT_EQ(usage.Status, 2);
  EXPECT_EQ(usage.Err,
            "slotwise-cli: option '--iterations' needs a value\n"
            "Try 'slotwise-cli --help' for more information.\n");

  const Finished missing = RunProgram({"distribution", "/nonexistent/keys.txt"});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_EQ(missing.Err, "slotwise-cli: /nonexistent/keys.txt: No such file or directory\n");

  const Finished hash = RunProgram({"hash", "--function", "simple", "--size", "7", "ab"});
  EXPECT_EQ(hash.Status, 0);
  EXPECT_EQ(hash.Out, "Key: ab\n            Simple: " + std::to_string((97 + 98) % 7) + "\n");
}

// SIGINT's bit in the signals the process catches (SigCgt of /proc/<pid>/status).
bool CatchesInterrupt(pid_t Pid) {
  std::ifstream status("/proc/" + std::to_string(Pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1u;
  return false;
}

// Ctrl+C while the program waits for keys on a pipe that stays open: without
// the handler it dies of the signal, with a restarting read it waits forever.
TEST(CliProgram, CtrlCEndsAWaitingReadWith130) {
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  ASSERT_EQ(::write(input[1], "some keys ", 10), 10);
  int out = -1, err = -1;
  const pid_t pid = Spawn({"distribution", "-"}, input[0], out, err);
  ::close(input[0]);
  ASSERT_GT(pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!CatchesInterrupt(pid) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(CatchesInterrupt(pid)) << "the handler was never installed";
  // The read is under way, or about to be: its interruption is what is tested.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ::kill(pid, SIGINT);
  const Finished f = Wait(pid, out, err);
  ::close(input[1]);
  EXPECT_EQ(f.Status, 130);
  EXPECT_EQ(f.Out, "") << "no run began";
}

// Running out of memory for the timed key ended the program with an abort
// and a core dump. The address space is limited to 1 GB, as "ulimit -v" does.
TEST(CliProgram, AKeyLargerThanTheMemoryEndsWithStatusOne) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory needs more address space than the limit";
#else
  const std::vector<std::string> limited = {"/bin/sh", "-c", "ulimit -v 1000000 && exec \"$@\"",
                                            "sh"};
  const Finished f = RunProgram(
      {"speed", "--key-length", "2000000000", "--iterations", "1", "--function", "FNV"}, limited);
  EXPECT_EQ(f.Status, 1);
  EXPECT_EQ(f.Out, "");
  EXPECT_EQ(f.Err,
            "slotwise-cli: --key-length 2000000000: a key of 2000000000 bytes does not fit in "
            "memory\n");

  // One key of 250 MB on standard input, where hash holds the key being read.
  const Finished hash =
      RunProgram({"hash", "-"},
                 {"/bin/sh", "-c",
                  "ulimit -v 150000 && head -c 250000000 /dev/zero | tr '\\0' a | \"$@\"", "sh"});
  EXPECT_EQ(hash.Status, 1);
  EXPECT_EQ(hash.Out, "");
  EXPECT_EQ(hash.Err, "slotwise-cli: standard input: a key does not fit in memory\n");
#endif
}

// Runs that ran out of memory with an abort under "ulimit -v": the document
// of a table of two million slots was built whole, several times the table's
// memory; and every add kept its probe path, the square of a cluster's length
// in all, where the text shows none. Both need little more than the table now.
TEST(CliProgram, LargeTablesAndLongClustersFitInLittleMoreThanTheTable) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory needs more address space than the limit";
#else
  std::vector<std::string> cluster = {"table", "--primary", "Constant (1)", "add"};
  for (int k = 0; k < 10000; ++k) cluster.push_back(std::to_string(k));
  const std::vector<std::pair<std::vector<std::string>, const char *>> runs = {
      {{"table", "--size", "2000000", "--format", "json", "add", "1"}, "300000"},
      {cluster, "150000"},
  };
  for (const auto &[args, kilobytes] : runs) {
    SCOPED_TRACE(args[1]);
    const std::string limited =
        std::string("ulimit -v ") + kilobytes + " && exec \"$@\" > /dev/null";
    const Finished f = RunProgram(args, {"/bin/sh", "-c", limited, "sh"});
    EXPECT_EQ(f.Status, 0);
    EXPECT_EQ(f.Err, "");
  }
#endif
}

// The program must run where Qt's GUI libraries are not installed; the
// logic libraries need no Qt at all.
TEST(CliProgram, LinksNoQt) {
  FILE *ldd = ::popen("ldd '" SLOTWISE_CLI_PATH "' 2>&1", "r");
  ASSERT_NE(ldd, nullptr);
  const std::string libraries = ReadAll(::fileno(ldd));
  ::pclose(ldd);
  ASSERT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
  for (const char *qt : {"libQt6Gui", "libQt6Widgets", "libQt6Core"})
    EXPECT_EQ(libraries.find(qt), std::string::npos) << qt << " in\n" << libraries;
}

}  // namespace
