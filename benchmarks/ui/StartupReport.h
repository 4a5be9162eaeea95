#pragma once
// What the two programs bench_StartupBench starts tell it: their own
// processor time so far (user and system, in seconds), one line each time
// on standard output.

#include <cstdio>

#include <sys/resource.h>

inline void ReportProcessorTime() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval &T) {
    return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_usec) * 1e-6;
  };
  std::printf("%.6f\n", seconds(usage.ru_utime) + seconds(usage.ru_stime));
  std::fflush(stdout);
}
