#include "BackgroundRun.h"

#include <cassert>

void LineQueue::Push(std::string Line) {
  bool tell = false;
  {
    const std::lock_guard lock(Mutex);
    Lines.push_back(std::move(Line));
    tell = !std::exchange(Woken, true);
  }
  // Outside the lock: the wake-up may take at once.
  if (tell && Wake) Wake();
}

void LineQueue::End(std::exception_ptr Failure) {
  bool tell = false;
  {
    const std::lock_guard lock(Mutex);
    Ended = true;
    this->Failure = std::move(Failure);
    tell = !std::exchange(Woken, true);
  }
  if (tell && Wake) Wake();
}

LineQueue::Batch LineQueue::Take() {
  Batch b;
  const std::lock_guard lock(Mutex);
  Woken = false;
  b.Lines.swap(Lines);
  b.Ended = Ended;
  b.Failure = Failure;
  return b;
}

void LineQueue::Reset() {
  const std::lock_guard lock(Mutex);
  Lines.clear();
  Ended = false;
  Failure = nullptr;
  Woken = false;
}

BackgroundRun::BackgroundRun(WakeUp Wake) : Queue(std::move(Wake)) {}

BackgroundRun::~BackgroundRun() {
  RequestStop();
  if (Thread.joinable()) Thread.join();
}

void BackgroundRun::Start(Work W, Finish F) {
  assert(!Running);
  if (Thread.joinable()) Thread.join();  // a run whose end was never delivered
  Queue.Reset();
  Steps.BeginStep(0);
  StopRequest.store(false, std::memory_order_relaxed);
  OnFinish = std::move(F);
  Running = true;
  // Everything above happens before the thread starts.
  Thread = std::jthread([this, W = std::move(W)] { Body(W); });
}

void BackgroundRun::Body(const Work &W) {
  std::exception_ptr failure;
  try {
    QueueSink sink(Queue);
    Context context{sink, Stop, Steps};
    W(context);
  } catch (...) {
    failure = std::current_exception();
  }
  Queue.End(std::move(failure));
}

void BackgroundRun::Deliver(LineSink &Output) {
  if (!Running) return;  // a wake-up that came after StopAndDeliver
  LineQueue::Batch batch = Queue.Take();
  for (const std::string &line : batch.Lines) Output.AppendLine(line);
  if (!batch.Ended) return;
  // The work has returned; its thread ends with nothing left to do, and the
  // join makes all it wrote visible here.
  if (Thread.joinable()) Thread.join();
  Running = false;
  const Finish finish = std::move(OnFinish);
  OnFinish = nullptr;
  if (finish) finish(batch.Failure);
}

void BackgroundRun::StopAndDeliver(LineSink &Output) {
  if (!Running) return;
  RequestStop();
  if (Thread.joinable()) Thread.join();
  Deliver(Output);
}
