#pragma once
// Long work (the speed test, a keys load, the distribution test) on a thread
// of its own, so that the window stays responsive and the work is not broken
// up by the window's events. The work writes lines and progress and may be
// asked to stop; the window's thread takes the lines and, at the end, the
// work's outcome, when a wake-up tells it that something is waiting.

#include "perf/PerfIO.h"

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
#include <vector>

// Tells the taker, from the thread that put something in, that there is
// something to take. Coalesced: it is not called again until the taker has
// taken, so the taker gets one wake-up per batch however many lines come.
using WakeUp = std::function<void()>;

// Lines from any number of threads to one taker, in the order they came, and
// the end of the work after the last of them.
class LineQueue {
 public:
  explicit LineQueue(WakeUp Wake) : Wake(std::move(Wake)) {}
  LineQueue(const LineQueue &) = delete;
  LineQueue &operator=(const LineQueue &) = delete;

  void Push(std::string Line);
  // No lines come after it; Failure is what the work threw, or null.
  void End(std::exception_ptr Failure);

  struct Batch {
    std::vector<std::string> Lines;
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
  std::vector<std::string> Lines;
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
// is safe because all that the thread touches belongs to the run: its line
// queue, progress and stop flag are shared between the runner and the
// thread, and the work must hold what it reads and writes itself (shared
// pointers, copies), never the window's members. A run left behind wakes
// nobody and its Finish is never called.
class BackgroundRun {
 public:
  // What the work gets; valid while it runs.
  struct Context {
    LineSink &Output;
    const StopFlag &Stop;
    RunProgress &Progress;
  };
  using Work = std::function<void(Context &)>;
  // Called on the window's thread after the work's last line has been
  // delivered and its thread has ended, with what the work threw (or null).
  // Everything the work wrote is the window's from here.
  using Finish = std::function<void(std::exception_ptr Failure)>;

  // How long a stopped run may take to end before it is left behind.
  static constexpr std::chrono::milliseconds DefaultPatience{2000};

  explicit BackgroundRun(WakeUp Wake, std::chrono::milliseconds Patience = DefaultPatience);
  // Stops the work and waits for it, as StopAndDeliver but delivering
  // nothing; a Finish not yet delivered is not called.
  ~BackgroundRun();
  BackgroundRun(const BackgroundRun &) = delete;
  BackgroundRun &operator=(const BackgroundRun &) = delete;

  // Starts W on a new thread; only while not Busy(). W and what it holds
  // go with the thread: see above.
  void Start(Work W, Finish F);
  // The work ends at its next check; its lines up to there still come.
  void RequestStop() noexcept;
  // From Start until its Finish has been called or the run was left behind.
  [[nodiscard]] bool Busy() const noexcept { return Running; }
  [[nodiscard]] WorkProgress Progress() const noexcept;

  // Writes the lines waiting to Output and, if the work has ended, waits for
  // its thread and calls its Finish (whatever Finish throws goes to the
  // caller, the run already idle). Does nothing when nothing is waiting.
  void Deliver(LineSink &Output);
  // Asks the work to stop and waits up to the patience for it to end. If it
  // ends, delivers the rest with its Finish and returns true. If not, writes
  // the lines that came, leaves the run behind and returns false; the caller
  // then puts its own side of the run to rest without the Finish.
  bool StopAndDeliver(LineSink &Output);

 private:
  class QueueSink final : public LineSink {
   public:
    explicit QueueSink(LineQueue &Queue) : Queue(Queue) {}
    void AppendLine(std::string_view Line) override { Queue.Push(std::string(Line)); }

   private:
    LineQueue &Queue;
  };

  // One run's state, owned together by the runner and the run's thread.
  struct Shared {
    explicit Shared(WakeUp Wake) : Queue(std::move(Wake)) {}
    LineQueue Queue;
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
