#pragma once
// slotwise-cli table: the interactive page's table without a window. The
// operations run through the page's own logic (page/), so the listing, the
// statistics, the probe paths and the error messages are the window's, and a
// course can check a student's table against them.

#include <atomic>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

enum class TableOperationKind { Add, Delete, Find };

struct TableOperation {
  TableOperationKind Kind;
  std::string Key;
};

struct TableCommandOptions {
  bool Help = false;
  bool Json = false;
  bool Paths = false;
  // As the window reads its boxes: texts, checked when the table is created.
  std::string Size = "5";
  std::string MaxLoad = "0.750";
  std::string Growth = "2.00";
  std::size_t Primary = 3;    // catalogue entry: "Simple", the window's start value
  std::size_t Secondary = 0;  // "None (Linear probing)"
  std::string PrimaryFormula;  // empty: the catalogue entry
  std::string SecondaryFormula;
  bool Quadratic = false;
  bool RobinHood = false;
  // --mark or --pack; neither: Pack under linear probing (the window's start
  // value), Mark under double hashing and quadratic probing (which mark
  // whatever is chosen).
  std::optional<bool> Pack;
  std::vector<TableOperation> Operations;
};

// Reads the arguments after "table". Throws UsageError (CliOptions.h) naming
// what is wrong.
[[nodiscard]] TableCommandOptions ParseTableCommand(std::span<const std::string> Args);

[[nodiscard]] std::string TableHelpText();

// Runs the operations and writes the result to Out (messages to Err). Returns
// 0, 1 when an operation failed (the run goes on after it), or 2 on a usage
// error, settings included; 130 when Stop (Ctrl+C) was set, which ends the run
// before its next operation or the next part of its output.
int RunTableCommand(std::span<const std::string> Args, std::ostream &Out, std::ostream &Err,
                    const std::atomic<bool> *Stop = nullptr);
