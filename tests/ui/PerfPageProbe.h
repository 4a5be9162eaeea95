#pragma once
// The performance page's state as the tests set it: a run marked as going
// without one being run, for what depends only on which run goes.

#include "ui/PerformancePage.h"

#include <optional>

struct PerformancePageProbe {
  static void MarkGoing(PerformancePage &Page, std::optional<RunKind> Kind) {
    Page.Going = Kind;
    Page.UpdateTestButtons();
  }
};
