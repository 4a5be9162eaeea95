#pragma once
// The speed test, the keys reader and the distribution test reach the window
// through these: the output pane as a line sink, the check list as the choice
// of functions, the window's events behind a throttle, the status bar's
// progress indicator, and the distribution test's host.

#include "PerformancePage.h"

#include "DistributionRun.h"
#include "PerfIO.h"

#include <QElapsedTimer>
#include <QString>

class QProgressBar;
class QStatusBar;

// Appends whole lines to mmoResults.
class ResultsSink final : public LineSink {
 public:
  explicit ResultsSink(PerformancePage &Page) : W(Page) {}
  void AppendLine(std::string_view Line) override;

 private:
  PerformancePage &W;
  bool EmptyLineHeld = false;
};

// The ticks of lstPerfHashFunctions, read when asked.
class PerfFunctionChoice final : public FunctionChoice {
 public:
  explicit PerfFunctionChoice(PerformancePage &Page) : W(Page) {}
  [[nodiscard]] int Count() const override;
  [[nodiscard]] bool IsTicked(int Item) const override;

 private:
  PerformancePage &W;
};

// A progress bar at the right of the status bar for as long as this object
// lives; the status bar's text (the keys file name) stays visible beside it.
class ProgressIndicator {
 public:
  ProgressIndicator(QStatusBar &StatusBar, QString Activity);
  ~ProgressIndicator();
  ProgressIndicator(const ProgressIndicator &) = delete;
  ProgressIndicator &operator=(const ProgressIndicator &) = delete;

  void Show(const WorkProgress &Progress);

 private:
  QProgressBar *Bar;
  QString Activity;
  // Redrawn about ten times a second: faster than that nobody can read it,
  // and every redraw costs the window's time, not the work's.
  QElapsedTimer SinceShown;
};

// The window's event processing behind a throttle: a call returns at once
// unless about 10 ms have passed since the window last ran, so that per-key
// calls cost a cheap clock read. Shows the progress it is given, if it has an
// indicator, each time the window runs.
class WindowPump final : public EventPump {
 public:
  explicit WindowPump(ProgressIndicator *Progress = nullptr);
  void ProcessEvents() override { Throttle.ProcessEvents(); }
  void ProcessEvents(const WorkProgress &Progress) override { Throttle.ProcessEvents(Progress); }

 private:
  class Window final : public EventPump {
   public:
    explicit Window(ProgressIndicator *Progress) : Progress(Progress) {}
    void ProcessEvents() override;
    void ProcessEvents(const WorkProgress &P) override;

   private:
    ProgressIndicator *Progress;
  };

  CoarseClock Time;
  Window Events;
  ThrottledPump Throttle;
};

// What the distribution test reads from the page and does to the table page.
class DistributionWindowHost final : public DistributionHost {
 public:
  explicit DistributionWindowHost(PerformancePage &Owner) : W(Owner), Ticks(Owner) {}
  [[nodiscard]] const FunctionChoice &Functions() const override { return Ticks; }
  [[nodiscard]] bool ShowDistributions() const override;
  [[nodiscard]] ReportOptions Options() const override;
  [[nodiscard]] bool DumpWanted() const override;
  [[nodiscard]] PageState &Page() override;
  void DumpTable(std::unique_ptr<PageTable> Table, HashFunction Primary,
                 HashFunction Secondary) override;

 private:
  PerformancePage &W;
  PerfFunctionChoice Ticks;
};

// Runs an action when it goes out of scope, also when a failure unwinds.
template <typename F>
class OnExit {
 public:
  explicit OnExit(F Action) : Action(std::move(Action)) {}
  ~OnExit() { Action(); }
  OnExit(const OnExit &) = delete;
  OnExit &operator=(const OnExit &) = delete;

 private:
  F Action;
};
