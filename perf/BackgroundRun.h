#pragma once
// Long work (the speed test, a keys load, the distribution test) on a thread
// of its own, so that the window stays responsive and the work is not broken
// up by the window's events. The work writes lines, records and progress and
// may be asked to stop; the window's thread takes what it wrote, in the order
// it was written, and at the end the work's outcome, when a wake-up tells it
// that something is waiting.

#include "perf/PerfIO.h"
#include "perf/RunResults.h"
#include "perf/TableHandover.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

// Tells the taker, from the thread that put something in, that there is
// something to take. Coalesced: it is not called again until the taker has
// taken, so the taker gets one wake-up per batch however many items come.
using WakeUp = std::function<void()>;

// One thing a run puts out: a line, a run's settings, a function's figures,
// or a table for the first page.
using RunItem = std::variant<std::string, RunRecord, FunctionRecord, TableHandover>;

// Passes Item on: a line to Output, the rest to Records (if any).
void Replay(RunItem &&Item, LineSink &Output, RecordSink *Records);

// Items from any number of threads to one taker, in the order they came, and
// the end of the work after the last of them.
class RunQueue {
 public:
  explicit RunQueue(WakeUp Taker) : Wake(std::move(Taker)) {}
  RunQueue(const RunQueue &) = delete;
  RunQueue &operator=(const RunQueue &) = delete;

  void Push(RunItem Item);
  // Nothing comes after it; Thrown is what the work threw, or null.
  void End(std::exception_ptr Thrown);

  struct Batch {
    std::vector<RunItem> Items;
    bool Ended = false;
    std::exception_ptr Failure;
  };
  // Everything waiting; the next Push wakes the taker again.
  [[nodiscard]] Batch Take();
  // No wake-up from here on: the taker is going. Returns once a wake-up under
  // way on another thread has returned.
  void Silence();

 private:
  void Tell();

  std::mutex WakeMutex;  // held while the taker is told, so Silence can wait it out
  WakeUp Wake;
  std::mutex Mutex;
  std::vector<RunItem> Items;
  bool Ended = false;
  std::exception_ptr Failure;
  bool Woken = false;  // the taker was told and has not taken since
};

// Runs one piece of work at a time on a new thread. Start, RequestStop,
// Deliver and StopAndDeliver belong to the window's thread; the wake-up comes
// from the work's thread and only says "call Deliver".
//
// A stopped run normally ends at its next check, but a read may wait in the
// kernel for as long as a network file system takes. So a run stopped for a
// closing window gets Patience to end, and is then left behind: its thread
// runs on, detached, until the read returns and the work sees the stop. That
// is safe because all that the thread touches belongs to the run: its
// queue, progress and stop flag are shared between the runner and the
// thread, and the work must hold what it reads and writes itself (shared
// pointers, copies), never the window's members. A run left behind wakes
// nobody and its Finish is never called.
class BackgroundRun {
 public:
  // What the work gets, valid while it runs: its lines, records and tables
  // all go into the run's one queue.
  using Context = RunIO;
  using Work = std::function<void(Context &)>;
  // Called on the window's thread after the work's last item has been
  // delivered and its thread has ended, with what the work threw (or null).
  // Everything the work wrote is the window's from here.
  using Finish = std::function<void(std::exception_ptr Failure)>;

  // How long a stopped run may take to end before it is left behind.
  static constexpr std::chrono::milliseconds DefaultPatience{2000};

  explicit BackgroundRun(WakeUp Taker, std::chrono::milliseconds Wait = DefaultPatience);
  // Stops the work and waits for it, as StopAndDeliver but delivering
  // nothing; a Finish not yet delivered is not called.
  ~BackgroundRun();
  BackgroundRun(const BackgroundRun &) = delete;
  BackgroundRun &operator=(const BackgroundRun &) = delete;

  // Starts W on a new thread; only while not Busy(). W and what it holds
  // go with the thread: see above.
  void Start(Work W, Finish F);
  // The work ends at its next check; what it wrote up to there still comes.
  void RequestStop() noexcept;
  // From Start until its Finish has been called or the run was left behind.
  [[nodiscard]] bool Busy() const noexcept { return Running; }
  [[nodiscard]] WorkProgress Progress() const noexcept;

  // Passes the items waiting on in order, the lines to Output and the rest to
  // Records (if any), and, if the work has ended, waits for its thread and
  // calls its Finish (whatever Finish throws goes to the caller, the run
  // already idle). Does nothing when nothing is waiting.
  void Deliver(LineSink &Output, RecordSink *Records = nullptr);
  // Asks the work to stop and waits up to the patience for it to end. If it
  // ends, delivers the rest with its Finish and returns true. If not, passes
  // on what came, leaves the run behind and returns false; the caller then
  // puts its own side of the run to rest without the Finish.
  bool StopAndDeliver(LineSink &Output, RecordSink *Records = nullptr);

 private:
  // The work's lines, records and tables, into the queue in one order.
  class QueueSink final : public LineSink, public RecordSink {
   public:
    explicit QueueSink(RunQueue &Into) : Queue(Into) {}
    void AppendLine(std::string_view Line) override { Queue.Push(std::string(Line)); }
    void BeginRun(RunRecord Run) override { Queue.Push(std::move(Run)); }
    void AddFunction(FunctionRecord Figures) override { Queue.Push(std::move(Figures)); }
    void HandOver(TableHandover &&Table) override { Queue.Push(std::move(Table)); }

   private:
    RunQueue &Queue;
  };

  // One run's state, owned together by the runner and the run's thread.
  struct Shared {
    explicit Shared(WakeUp Taker) : Queue(std::move(Taker)) {}
    RunQueue Queue;
    RunProgress Steps;
    std::atomic<bool> StopRequest{false};
    StopFlag Stop{StopRequest};
    std::mutex Mutex;
    std::condition_variable Ended;
    bool Returned = false;  // the work has returned and its end is queued
  };

  static void Body(Shared &Run, const Work &W);
  // Waits up to the patience for the work to return; true when it did.
  bool WaitForEnd();
  void LeaveBehind();

  WakeUp Wake;
  std::chrono::milliseconds Patience;
  std::shared_ptr<Shared> Current;
  Finish OnFinish;
  bool Running = false;
  std::jthread Thread;
};
