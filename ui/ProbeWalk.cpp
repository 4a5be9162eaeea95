/*
 * Plays a sequence on a timer: either a path of slots, each framed in the listing and marked on
 * the map, or a count of steps handed to a callback. StepCount tells the two apart, zero meaning a
 * path. Stop leaves the same final picture whether the walk ran out or a click or key press cut it
 * short.
 */
#include "ui/ProbeWalk.h"

#include "ui/SlotListView.h"
#include "ui/SlotMapView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>

#include <utility>

ProbeWalk::ProbeWalk(SlotListView &listing, SlotMapView &map, QObject *Parent)
    : QObject(Parent), Listing(listing), Map(map) {
  Timer.setInterval(StepMs);
  connect(&Timer, &QTimer::timeout, this, &ProbeWalk::Step);
}

ProbeWalk::~ProbeWalk() {
  if (Running()) QCoreApplication::instance()->removeEventFilter(this);
}

void ProbeWalk::Start(const std::vector<std::uint32_t> &Slots) {
  // Comes first because it scrolls back a path walk still under way; the position saved below
  // would otherwise be mid-walk.
  Stop();
  if (Slots.empty()) return;
  Path = Slots;
  Next = 0;
  StepCount = 0;
  FinalTop = Listing.verticalScrollBar()->value();
  FinalLeft = Listing.horizontalScrollBar()->value();
  QCoreApplication::instance()->installEventFilter(this);
  Timer.start();
  Step();
}

void ProbeWalk::StartSteps(std::size_t Count, std::function<void(std::size_t)> Show) {
  Stop();
  if (Count == 0) return;
  StepCount = Count;
  ShowStep = std::move(Show);
  Next = 0;
  QCoreApplication::instance()->installEventFilter(this);
  Timer.start();
  Step();
}

void ProbeWalk::Step() {
  if (StepCount > 0) {
    if (Next == StepCount) {
      Stop();
      return;
    }
    ShowStep(Next++);
    return;
  }
  // With three slots the third tick ends the walk, so the last slot stays up for one interval.
  if (Next == Path.size()) {
    Stop();
    return;
  }
  const int line = static_cast<int>(Path[Next++]);
  Listing.SetFramedLines({line});
  Listing.ScrollToLine(line);
  Map.SetCurrentSlot(line);
}

void ProbeWalk::Stop() {
  if (!Running()) return;
  Timer.stop();
  QCoreApplication::instance()->removeEventFilter(this);
  if (StepCount > 0) {
    const std::size_t last = std::exchange(StepCount, 0);
    // Of five steps this shows index 4, wherever the walk was.
    ShowStep(last - 1);
    return;
  }
  Listing.SetFramedLines({Path.begin(), Path.end()});
  Listing.verticalScrollBar()->setValue(FinalTop);
  Listing.horizontalScrollBar()->setValue(FinalLeft);
  Map.SetCurrentSlot(-1);
}

bool ProbeWalk::eventFilter(QObject *Watched, QEvent *Event) {
  switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::KeyPress:
      Stop();
      break;
    default:
      break;
  }
  // The base returns false, so the click or key still reaches its target.
  return QObject::eventFilter(Watched, Event);
}
