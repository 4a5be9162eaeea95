#pragma once
// What the two programs bench_StartupBench starts tell it, one figure a line
// on standard output: their own processor time so far (user and system, all
// threads, in seconds), and how much of it went into painting widgets.

#include <cstdio>

#include <QEvent>

#include <sys/resource.h>
#include <time.h>

inline double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline void ReportSeconds(double Seconds) {
  std::printf("%.6f\n", Seconds);
  std::fflush(stdout);
}

inline void ReportProcessorTime() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval &T) {
    return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_usec) * 1e-6;
  };
  ReportSeconds(seconds(usage.ru_utime) + seconds(usage.ru_stime));
}

// An application that adds up the processor time its widgets' paint events
// take, the whole process's: Qt's raster engine hands some fills to its
// thread pool while the painting thread waits. A paint within a paint counts
// once.
template <class Application>
class PaintTimed : public Application {
 public:
  using Application::Application;

  bool notify(QObject *Receiver, QEvent *Event) override {
    if (Event->type() != QEvent::Paint || Depth > 0) return Application::notify(Receiver, Event);
    const double start = ProcessSeconds();
    ++Depth;
    struct Leave {
      PaintTimed &Of;
      double Start;
      ~Leave() {
        --Of.Depth;
        Of.Painting += ProcessSeconds() - Start;
      }
    } leave{*this, start};
    return Application::notify(Receiver, Event);
  }

  [[nodiscard]] double PaintSeconds() const noexcept { return Painting; }

 private:
  int Depth = 0;
  double Painting = 0;
};
