#pragma once
// Start-up shared by the benchmark programs that drive the real window:
// offscreen unless a platform is named, the program's font substitutions, one
// application object.

#include "benchmarks/perf/BenchChecks.h"
#include "ui/SlotwiseApplication.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

inline void UseOffscreenUnlessNamed() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  RegisterFontSubstitutions();
}

// The whole main of a program whose benchmarks need only the application; 1
// when one of its checks failed (BenchChecks.h).
inline int RunWindowBenchmarks(int argc, char **argv) {
  UseOffscreenUnlessNamed();
  SlotwiseApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return FailedBenchmarkChecks == 0 ? 0 : 1;
}
