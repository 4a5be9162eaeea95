#pragma once
// The independent pieces of a run (a table per function, or per function and
// load factor) on a pool of worker threads, one piece per worker at a time.
// What the pieces write still comes out as a serial run writes it: a piece's
// lines and records are held until every piece before it has put its own out.
//
// The pieces are bound by memory latency rather than arithmetic, so tables
// filled side by side overlap their misses; but each worker holds a table, so
// the pool is sized to the slot memory limit as well as to the cores.

#include "perf/PerfIO.h"

#include <cstddef>
#include <functional>
#include <optional>

// One piece of a run. Work writes its lines and records to IO, moves
// IO.Progress on and ends at IO.Stop, as it would on the run's own thread;
// it returns false when a stop cut it short, which ends the run after it.
// It may be called again from the start (see RunPooled), so it keeps nothing
// between calls, and it may run on any thread: what it reads beside IO must
// not change during the run, or be atomic.
struct PoolPiece {
  std::size_t SlotBytes = 0;  // the most slot memory its tables hold at once
  std::function<bool(RunIO &IO)> Work;
};

// The next piece, as the run reaches it (a tick read here counts), or none
// after the last. Called on the run's thread only.
using NextPiece = std::function<std::optional<PoolPiece>()>;

// What one function's piece does: Step of Steps is its place in the run (Steps
// at least the ticks counted as the run began), for its progress.
using FunctionWork =
    std::function<bool(const HashCatalogueEntry &Function, int Step, int Steps, RunIO &Piece)>;

// The pieces of a run over the ticked functions, one per function of
// SlotBytes each, as the run reaches its tick; Ticked: the ticks counted as
// the run began.
[[nodiscard]] NextPiece TickedPieces(const FunctionChoice &Functions, int Ticked,
                                     std::size_t SlotBytes, FunctionWork Work);

// The workers a run of Jobs gets: 0 stands for one per core.
[[nodiscard]] unsigned PoolWorkers(unsigned Jobs) noexcept;

// Runs the pieces Next hands out, with IO's lines, records, progress and stop.
//
// With one worker (or where no thread can be started) every piece runs on the
// calling thread, straight into IO, one after another; a stop seen before a
// piece ends the run there.
//
// With more, a piece starts as soon as a worker is free and its slot bytes,
// with those of the pieces running and of the tables held for the results,
// fit in the room the run began with: what the slot memory limit left, and
// no more than the memory the system had free. The first piece in line
// always starts. IO's progress is that of the first piece not yet put
// out. A stop ends every running piece at its next check and starts no more:
// the pieces before the first one stopped are put out whole, that one as it
// ended, none after it. A piece that throws ends the run as on one thread:
// the pieces before it are put out, then what it wrote, and its exception is
// rethrown once every worker has ended. A piece that runs out of slot memory
// while others run starts again, alone. Returns once every worker has ended.
void RunPooled(RunIO &IO, unsigned Jobs, const NextPiece &Next);
