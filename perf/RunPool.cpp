#include "perf/RunPool.h"

#include "core/OAHashTable.h"
#include "core/SystemMemory.h"
#include "perf/BackgroundRun.h"
#include "perf/RunResults.h"
#include "perf/TableHandover.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif

unsigned PoolWorkers(unsigned Jobs) noexcept {
  if (Jobs != 0) return Jobs;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // The cores this process may run on (taskset, a container's share), not
  // every core of the machine.
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
    return static_cast<unsigned>(CPU_COUNT(&cores));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

// A new worker is woken on the core of the thread that made it, beside the
// worker already running there, when the other cores have been idle a while;
// the scheduler then takes tens of milliseconds to move it (50 ms of each
// worker's first piece, one run in two, here on two cores). So each worker
// first goes to a core of its own among those the process may use, and may
// then go anywhere again.
void GoToOwnCore(unsigned Index) noexcept {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return;
  unsigned wanted = Index % static_cast<unsigned>(CPU_COUNT(&allowed));
  for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    if (wanted-- != 0) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) == 0) sched_setaffinity(0, sizeof allowed, &allowed);
    return;
  }
#else
  static_cast<void>(Index);
#endif
}

// How often the run's thread looks at the stop and passes the progress on
// while the pieces run: the pieces see a stop this soon after it is asked.
constexpr std::chrono::milliseconds Glance{5};

// A piece's lines and records, held until the pieces before it are out.
class HeldItems final : public LineSink, public RecordSink {
 public:
  void AppendLine(std::string_view Line) override { Items.emplace_back(std::string(Line)); }
  void BeginRun(RunRecord Run) override { Items.emplace_back(std::move(Run)); }
  void AddFunction(FunctionRecord Figures) override { Items.emplace_back(std::move(Figures)); }
  void HandOver(TableHandover &&Table) override { Items.emplace_back(std::move(Table)); }

  // Slot bytes of the tables among the items: they live on after the piece.
  [[nodiscard]] std::size_t TableBytes() const noexcept {
    std::size_t bytes = 0;
    for (const RunItem &item : Items)
      if (const auto *handed = std::get_if<TableHandover>(&item); handed && handed->Table)
        bytes += DistributionTable::SlotBytes(handed->Table->GetStats().TableSize);
    return bytes;
  }

  std::vector<RunItem> Items;
};

enum class PieceState { Waiting, Running, Ended };

struct Slot {
  explicit Slot(PoolPiece P) : Piece(std::move(P)) {}
  PoolPiece Piece;
  // Written by the worker that runs the piece, read by the run's thread once
  // State is Ended (both under the pool's mutex); Progress at any time.
  HeldItems Held;
  RunProgress Progress;
  PieceState State = PieceState::Waiting;
  bool WentOn = true;
  std::exception_ptr Failure;
  bool Counted = false;   // Ended, and its end accounted for by the run's thread
  bool Shared = false;    // another piece ran beside it
  bool Retrying = false;  // out of slot memory beside others: runs again alone
};

[[nodiscard]] bool OutOfSlotMemory(const std::exception_ptr &Failure) {
  try {
    std::rethrow_exception(Failure);
  } catch (const OAHashTableException &e) {
    return e.code() == OAHTErrorCode::NoMemory;
  } catch (...) {
    return false;
  }
}

void PassOn(const RunProgress &From, RunProgress &To) noexcept {
  const WorkProgress now = From.Read();
  const WorkProgress shown = To.Read();
  if (now.Total != shown.Total || now.Step != shown.Step || now.Steps != shown.Steps ||
      now.Label != shown.Label)
    To.BeginStep(now.Total, now.Step, now.Steps, now.Label);
  To.SetDone(now.Done);
}

class Pool {
 public:
  Pool(RunIO &Into, unsigned MostWorkers) : IO(Into), Most(MostWorkers) {}
  Pool(const Pool &) = delete;
  Pool &operator=(const Pool &) = delete;
  // Also on the way out of an exception: no worker outlives the run.
  ~Pool() {
    {
      const std::lock_guard lock(Mutex);
      Closing = true;
    }
    Cancel.store(true, std::memory_order_relaxed);
    WorkReady.notify_all();
    for (std::thread &w : Workers) w.join();
  }

  // False when not even one worker could be started.
  [[nodiscard]] bool AddWorker() {
    try {
      Workers.emplace_back([this, index = static_cast<unsigned>(Workers.size())] {
        GoToOwnCore(index);
        WorkerLoop();
      });
    } catch (const std::system_error &) {
      return false;
    }
    return true;
  }

  void Run(const NextPiece &Next);

 private:
  void WorkerLoop();
  // The first piece not yet started, reaching a new one when all have; null
  // when none is left. Called with Lock held.
  Slot *NextWaiting(const NextPiece &Next, std::unique_lock<std::mutex> &Lock);
  [[nodiscard]] bool Fits(const Slot &S) const noexcept;
  void Start(Slot &S);
  void Ended(Slot &S);
  void WaitForWorkers(std::unique_lock<std::mutex> &Lock);

  RunIO &IO;
  const unsigned Most;
  std::atomic<bool> Cancel{false};
  const StopFlag PieceStop{Cancel};

  // Room for the tables filled side by side: within the slot memory limit,
  // and within the memory free when the run began, so that a run on many
  // cores never swaps where the same run on one would not.
  const std::size_t Room = [] {
    const std::size_t limit = GetSlotMemoryLimit();
    const std::size_t used = GetSlotMemoryInUse();
    return std::min(limit > used ? limit - used : 0, AvailableMemoryBytes());
  }();
  std::size_t Admitted = 0;  // of the pieces running
  std::size_t Kept = 0;      // of the tables the ended pieces hand over

  // Reached and not yet put out, in the run's order; stable addresses.
  std::deque<std::unique_ptr<Slot>> Slots;
  bool ReachedAll = false;
  bool Ending = false;  // a stop or a failure: nothing more starts

  std::mutex Mutex;
  std::condition_variable WorkReady;
  std::condition_variable PieceEnded;
  std::deque<Slot *> Ready;
  unsigned Running = 0;  // started and not yet accounted for as ended
  unsigned Busy = 0;     // started and not yet ended
  unsigned Endings = 0;  // pieces ended so far
  bool Closing = false;
  std::vector<std::thread> Workers;
};

void Pool::WorkerLoop() {
  std::unique_lock lock(Mutex);
  for (;;) {
    WorkReady.wait(lock, [&] { return Closing || !Ready.empty(); });
    if (Closing) return;
    Slot &s = *Ready.front();
    Ready.pop_front();
    lock.unlock();

    s.Held.Items.clear();
    s.Progress.BeginStep(0);
    RunIO io{s.Held, PieceStop, s.Progress, IO.Results != nullptr ? &s.Held : nullptr};
    // A piece that would only build its table to see the stop is not begun.
    bool wentOn = !PieceStop.IsSet();
    std::exception_ptr failure;
    if (wentOn) {
      try {
        wentOn = s.Piece.Work(io);
      } catch (...) {
        failure = std::current_exception();
      }
    }

    lock.lock();
    s.WentOn = wentOn;
    s.Failure = std::move(failure);
    s.State = PieceState::Ended;
    --Busy;
    ++Endings;
    PieceEnded.notify_all();
  }
}

Slot *Pool::NextWaiting(const NextPiece &Next, std::unique_lock<std::mutex> &Lock) {
  for (const auto &s : Slots)
    if (s->State == PieceState::Waiting) return s.get();
  if (ReachedAll) return nullptr;
  // Without the mutex: Next reads the run's ticks. The workers never touch
  // the list of slots, only the slots they were given.
  Lock.unlock();
  std::optional<PoolPiece> piece = Next();
  if (piece) Slots.push_back(std::make_unique<Slot>(std::move(*piece)));
  Lock.lock();
  if (!piece) {
    ReachedAll = true;
    return nullptr;
  }
  return Slots.back().get();
}

bool Pool::Fits(const Slot &S) const noexcept {
  if (Running == 0) return true;  // as on one thread: the table's own limit decides
  const std::size_t taken = Kept + Admitted;
  return taken <= Room && S.Piece.SlotBytes <= Room - taken;
}

void Pool::Start(Slot &S) {
  if (Running > 0) {
    S.Shared = true;
    for (const auto &other : Slots)
      if (other->State == PieceState::Running) other->Shared = true;
  }
  S.State = PieceState::Running;
  Admitted += S.Piece.SlotBytes;
  ++Running;
  ++Busy;
  Ready.push_back(&S);
  // Workers are started as pieces need them; one that cannot be started
  // leaves the piece to the next worker free.
  if (Workers.size() < Running) static_cast<void>(AddWorker());
  WorkReady.notify_one();
}

void Pool::Ended(Slot &S) {
  S.Counted = true;
  Admitted -= S.Piece.SlotBytes;
  --Running;
  if (S.Failure && S.Shared && !S.Retrying && OutOfSlotMemory(S.Failure)) {
    S.Retrying = true;
    S.Counted = false;
    S.Shared = false;
    S.Failure = nullptr;
    S.State = PieceState::Waiting;
    return;
  }
  Kept += S.Held.TableBytes();
}

void Pool::WaitForWorkers(std::unique_lock<std::mutex> &Lock) {
  Ending = true;
  Cancel.store(true, std::memory_order_relaxed);
  PieceEnded.wait(Lock, [&] { return Busy == 0; });
}

void Pool::Run(const NextPiece &Next) {
  unsigned seen = 0;
  std::unique_lock lock(Mutex);
  for (;;) {
    // Account for the pieces that ended since the last look.
    if (Endings != seen) {
      seen = Endings;
      for (const auto &s : Slots)
        if (s->State == PieceState::Ended && !s->Counted) Ended(*s);
    }
    if (IO.Stop.IsSet()) {
      Ending = true;
      Cancel.store(true, std::memory_order_relaxed);
    }

    // Put out the pieces at the head of the line that have ended.
    while (!Slots.empty() && Slots.front()->Counted) {
      Slot &head = *Slots.front();
      PassOn(head.Progress, IO.Progress);
      lock.unlock();
      for (RunItem &item : head.Held.Items) Replay(std::move(item), IO.Output, IO.Results);
      lock.lock();
      if (head.Failure) {
        const std::exception_ptr failure = head.Failure;
        WaitForWorkers(lock);
        std::rethrow_exception(failure);
      }
      if (!head.WentOn) {
        WaitForWorkers(lock);
        return;
      }
      Slots.pop_front();
    }
    if (!Slots.empty() && Slots.front()->State == PieceState::Running)
      PassOn(Slots.front()->Progress, IO.Progress);

    // Start what may start, in order.
    while (!Ending && Running < Most) {
      Slot *next = NextWaiting(Next, lock);
      if (next == nullptr) break;
      if (next->Retrying ? Running != 0 : !Fits(*next)) break;
      Start(*next);
    }
    if (Slots.empty() && (ReachedAll || Ending)) return;
    // A head that will never start: the run ends before it.
    if (Ending && !Slots.empty() && Slots.front()->State == PieceState::Waiting) {
      WaitForWorkers(lock);
      return;
    }
    PieceEnded.wait_for(lock, Glance, [&] { return Endings != seen; });
  }
}

// One after another on this thread, as the run was before it had workers.
void RunHere(RunIO &IO, const NextPiece &Next) {
  for (;;) {
    std::optional<PoolPiece> piece = Next();
    if (!piece || IO.Stop.IsSet()) return;
    if (!piece->Work(IO)) return;
  }
}

}  // namespace

NextPiece TickedPieces(const FunctionChoice &Functions, int Ticked, std::size_t SlotBytes,
                       FunctionWork Work) {
  // Shared, since each piece may outlive a copy of the walk.
  auto work = std::make_shared<const FunctionWork>(std::move(Work));
  return
      [&Functions, Ticked, SlotBytes, work, k = 0, step = 0]() mutable -> std::optional<PoolPiece> {
        const HashCatalogueEntry *function = Functions.NextTicked(k);
        if (function == nullptr) return std::nullopt;
        ++step;
        return PoolPiece{
            SlotBytes, [work, function, step = step, steps = std::max(step, Ticked)](RunIO &Piece) {
              return (*work)(*function, step, steps, Piece);
            }};
      };
}

void RunPooled(RunIO &IO, unsigned Jobs, const NextPiece &Next) {
  const unsigned workers = PoolWorkers(Jobs);
  if (workers > 1) {
    Pool pool(IO, workers);
    if (pool.AddWorker()) {
      pool.Run(Next);
      return;
    }
  }
  RunHere(IO, Next);
}
