#pragma once
// The speed test, the keys reader and the distribution test reach the window
// through these: the output pane as a line sink and the status bar's progress
// indicator. The work itself runs on a thread of its own (BackgroundRun.h);
// these are used on the window's thread only.

#include "PerformancePage.h"

#include "PerfIO.h"

#include <QPointer>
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
  QPointer<QProgressBar> Bar;  // the status bar's: it may go first when the window closes
  QString Activity;
};
