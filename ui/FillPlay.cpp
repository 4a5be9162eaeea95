/*
 * Calls a tick function on a timer until it reports the end, throws, or a mouse or key press stops
 * it. All three go through Finish, which takes down the timer and the application's event filter
 * together, so Running() also tells whether the filter is installed. Only Stop calls OnEnded.
 */
#include "ui/FillPlay.h"

#include "ui/SlotwiseApplication.h"

#include <QCoreApplication>
#include <QEvent>

FillPlay::FillPlay(QObject *Parent) : QObject(Parent) {
  Timer.setInterval(StepMs);
  connect(&Timer, &QTimer::timeout, this, &FillPlay::Step);
}

FillPlay::~FillPlay() {
  if (Running()) QCoreApplication::instance()->removeEventFilter(this);
}

void FillPlay::Start(std::function<bool()> Tick, std::function<void()> Ended) {
  // A play still going is ended first, so its own Ended runs before the callbacks are replaced.
  Stop();
  OnTick = std::move(Tick);
  OnEnded = std::move(Ended);
  QCoreApplication::instance()->installEventFilter(this);
  Timer.start();
}

void FillPlay::Finish() {
  Timer.stop();
  QCoreApplication::instance()->removeEventFilter(this);
}

void FillPlay::Step() {
  bool over = true;
  try {
    over = OnTick();
  } catch (...) {
    Finish();
    SlotwiseApplication::ReportCurrentException();
    return;
  }
  if (over) Finish();
}

void FillPlay::Stop() {
  if (!Running()) return;
  // Finish comes first, so OnEnded already finds Running() false.
  Finish();
  try {
    if (OnEnded) OnEnded();
  } catch (...) {
    SlotwiseApplication::ReportCurrentException();
  }
}

// The press that ends the play is eaten: a press on "Stop" must not go on to
// start a new fill.
bool FillPlay::eventFilter(QObject *Watched, QEvent *Event) {
  switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::KeyPress:
      Stop();
      return true;
    default:
      break;
  }
  return QObject::eventFilter(Watched, Event);
}
