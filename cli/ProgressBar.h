#pragma once
// A progress bar on standard error for a run on the same thread: a thread of
// its own redraws it from the run's progress ten times a second, on one line
// that it clears when it goes.

#include "perf/PerfIO.h"

#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

// One line of at most Columns characters: a bar, the percentage (when the
// total is known), Activity, the current step's label and number, and Done of
// Total Units.
[[nodiscard]] std::string ProgressBarText(const WorkProgress &Progress, std::string_view Activity,
                                          std::string_view Units, int Columns);

class ProgressBar {
 public:
  // Draws nothing unless On: standard error is a terminal and --quiet was not given.
  ProgressBar(bool On, std::ostream &Err, const RunProgress &Progress, std::string Activity,
              std::string Units, int Columns);
  // Clears the line, so that messages after the run start at its beginning.
  ~ProgressBar();
  ProgressBar(const ProgressBar &) = delete;
  ProgressBar &operator=(const ProgressBar &) = delete;

 private:
  void Draw() noexcept;

  std::ostream &Err;
  const RunProgress &Progress;
  std::string Activity;
  std::string Units;
  int Columns;
  std::mutex Mutex;
  std::condition_variable Wake;
  bool Done = false;
  bool Drawn = false;  // the drawer's until it is joined
  std::thread Drawer;  // last: started once the rest is set
};
