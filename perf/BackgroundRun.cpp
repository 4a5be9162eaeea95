#include "perf/BackgroundRun.h"

#include <cassert>

void Replay(RunItem &&Item, LineSink &Output, RecordSink *Records) {
  if (const auto *line = std::get_if<std::string>(&Item)) {
    Output.AppendLine(*line);
    return;
  }
  if (Records == nullptr) return;
  if (auto *run = std::get_if<RunRecord>(&Item))
    Records->BeginRun(std::move(*run));
  else if (auto *figures = std::get_if<FunctionRecord>(&Item))
    Records->AddFunction(std::move(*figures));
  else
    Records->HandOver(std::move(std::get<TableHandover>(Item)));
}

void RunQueue::Push(RunItem Item) {
  bool tell = false;
  {
    const std::lock_guard lock(Mutex);
    Items.push_back(std::move(Item));
    tell = !std::exchange(Woken, true);
  }
  // Outside the items' lock: the wake-up may take at once.
  if (tell) Tell();
}

void RunQueue::End(std::exception_ptr Thrown) {
  bool tell = false;
  {
    const std::lock_guard lock(Mutex);
    Ended = true;
    Failure = std::move(Thrown);
    tell = !std::exchange(Woken, true);
  }
  if (tell) Tell();
}

void RunQueue::Tell() {
  const std::lock_guard lock(WakeMutex);
  if (Wake) Wake();
}

void RunQueue::Silence() {
  const std::lock_guard lock(WakeMutex);
  Wake = nullptr;
}

RunQueue::Batch RunQueue::Take() {
  Batch b;
  const std::lock_guard lock(Mutex);
  Woken = false;
  b.Items.swap(Items);
  b.Ended = Ended;
  b.Failure = Failure;
  return b;
}

BackgroundRun::BackgroundRun(WakeUp Taker, std::chrono::milliseconds Wait)
    : Wake(std::move(Taker)), Patience(Wait) {}

BackgroundRun::~BackgroundRun() {
  if (!Thread.joinable()) return;
  RequestStop();
  if (WaitForEnd())
    Thread.join();
  else
    LeaveBehind();
}

void BackgroundRun::Start(Work W, Finish F) {
  assert(!Running);
  if (Thread.joinable()) Thread.join();  // a run whose end was never delivered
  Current = std::make_shared<Shared>(Wake);
  OnFinish = std::move(F);
  Running = true;
  // Everything above happens before the thread starts. The thread holds the
  // run's state itself, so that it may outlive this runner.
  Thread = std::jthread([run = Current, W = std::move(W)] { Body(*run, W); });
}

void BackgroundRun::RequestStop() noexcept {
  if (Current) Current->StopRequest.store(true, std::memory_order_relaxed);
}

WorkProgress BackgroundRun::Progress() const noexcept {
  return Current ? Current->Steps.Read() : WorkProgress{};
}

void BackgroundRun::Body(Shared &Run, const Work &W) {
  std::exception_ptr failure;
  try {
    QueueSink sink(Run.Queue);
    Context context{sink, Run.Stop, Run.Steps, &sink};
    W(context);
  } catch (...) {
    failure = std::current_exception();
  }
  Run.Queue.End(std::move(failure));
  {
    const std::lock_guard lock(Run.Mutex);
    Run.Returned = true;
  }
  Run.Ended.notify_all();
}

bool BackgroundRun::WaitForEnd() {
  std::unique_lock lock(Current->Mutex);
  return Current->Ended.wait_for(lock, Patience, [&] { return Current->Returned; });
}

void BackgroundRun::LeaveBehind() {
  Current->Queue.Silence();
  Thread.detach();
  Running = false;
  OnFinish = nullptr;
}

void BackgroundRun::Deliver(LineSink &Output, RecordSink *Records) {
  if (!Running) return;  // a wake-up that came after StopAndDeliver
  RunQueue::Batch batch = Current->Queue.Take();
  for (RunItem &item : batch.Items) Replay(std::move(item), Output, Records);
  if (!batch.Ended) return;
  // The work has returned; its thread ends with nothing left to do, and the
  // join makes all it wrote visible here.
  if (Thread.joinable()) Thread.join();
  Running = false;
  const Finish finish = std::move(OnFinish);
  OnFinish = nullptr;
  if (finish) finish(batch.Failure);
}

bool BackgroundRun::StopAndDeliver(LineSink &Output, RecordSink *Records) {
  if (!Running) return true;
  RequestStop();
  if (!WaitForEnd()) {
    // Silenced first, so that nothing wakes the window once it is gone;
    // what the run writes after this take is never shown.
    Current->Queue.Silence();
    RunQueue::Batch batch = Current->Queue.Take();
    LeaveBehind();
    for (RunItem &item : batch.Items) Replay(std::move(item), Output, Records);
    return false;
  }
  if (Thread.joinable()) Thread.join();
  Deliver(Output, Records);
  return true;
}
