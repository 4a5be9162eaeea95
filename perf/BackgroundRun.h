#pragma once
// Long work (the speed test, a keys load, the distribution test) on a thread
// of its own, so that the window stays responsive and the work is not broken
// up by the window's events. The work writes lines and progress and may be
// asked to stop; the window's thread takes the lines and, at the end, the
// work's outcome, when a wake-up tells it that something is waiting.

#include "PerfIO.h"

#include <atomic>
#include <exception>
#include <functional>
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
  // Empty and not ended, for the next run; nothing may be pushing.
  void Reset();

 private:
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

  explicit BackgroundRun(WakeUp Wake);
  // Stops the work and waits for it; a Finish not yet delivered is not called.
  ~BackgroundRun();
  BackgroundRun(const BackgroundRun &) = delete;
  BackgroundRun &operator=(const BackgroundRun &) = delete;

  // Starts W on a new thread; only while not Busy().
  void Start(Work W, Finish F);
  // The work ends at its next check; its lines up to there still come.
  void RequestStop() noexcept { StopRequest.store(true, std::memory_order_relaxed); }
  // From Start until its Finish has been called.
  [[nodiscard]] bool Busy() const noexcept { return Running; }
  [[nodiscard]] WorkProgress Progress() const noexcept { return Steps.Read(); }

  // Writes the lines waiting to Output and, if the work has ended, waits for
  // its thread and calls its Finish (whatever Finish throws goes to the
  // caller, the run already idle). Does nothing when nothing is waiting.
  void Deliver(LineSink &Output);
  // Asks the work to stop, waits for its thread, then delivers the rest:
  // for a window that is closing.
  void StopAndDeliver(LineSink &Output);

 private:
  class QueueSink final : public LineSink {
   public:
    explicit QueueSink(LineQueue &Queue) : Queue(Queue) {}
    void AppendLine(std::string_view Line) override { Queue.Push(std::string(Line)); }

   private:
    LineQueue &Queue;
  };

  void Body(const Work &W);

  LineQueue Queue;
  RunProgress Steps;
  std::atomic<bool> StopRequest{false};
  const StopFlag Stop{StopRequest};
  Finish OnFinish;
  bool Running = false;
  std::jthread Thread;
};
