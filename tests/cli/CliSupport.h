#pragma once
// Runs slotwise-cli's logic in the test's own process, and writes small keys
// files in a folder of the test's own.

#include "cli/CliRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

struct CliOutcome {
  int Status = -1;
  std::string Out;
  std::string Err;

  // Standard output split at its line feeds; the last line feed ends the last line.
  [[nodiscard]] std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(Out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

struct CliRig {
  std::atomic<bool> Stop{false};
  bool Terminal = false;
  int StdinFd = -1;  // none: "-" reads a closed descriptor

  CliOutcome Run(std::vector<std::string> Args) {
    std::ostringstream out, err;
    CliIO io{out, err, Stop};
    io.ErrIsTerminal = Terminal;
    io.StdinFd = StdinFd;
    CliOutcome o;
    o.Status = RunCli(Args, io);
    o.Out = out.str();
    o.Err = err.str();
    return o;
  }
};

// A folder of the test's own, removed with it.
class TempFolder {
 public:
  TempFolder()
      : Path(
            std::filesystem::temp_directory_path() /
            ("slotwise-cli-test-" + std::to_string(::getpid()) + "-" + std::to_string(Counter++))) {
    std::filesystem::create_directories(Path);
  }
  ~TempFolder() { std::filesystem::remove_all(Path); }
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;

  std::string Write(const std::string &Name, const std::string &Bytes) const {
    const std::filesystem::path file = Path / Name;
    std::ofstream(file, std::ios::binary) << Bytes;
    return file.string();
  }

  std::filesystem::path Path;

 private:
  static inline int Counter = 0;
};
