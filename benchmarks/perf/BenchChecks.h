#pragma once
// Checks of a benchmark program that did not hold: its main returns 1 when
// there was one, so that a script running the benchmarks sees it.

inline int FailedBenchmarkChecks = 0;
