#include "ui/ProbeWalk.h"

#include "ui/SlotListView.h"
#include "ui/SlotMapView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>

ProbeWalk::ProbeWalk(SlotListView &listing, SlotMapView &map, QObject *Parent)
    : QObject(Parent), Listing(listing), Map(map) {
  Timer.setInterval(StepMs);
  connect(&Timer, &QTimer::timeout, this, &ProbeWalk::Step);
}

ProbeWalk::~ProbeWalk() {
  if (Running()) QCoreApplication::instance()->removeEventFilter(this);
}

void ProbeWalk::Start(const std::vector<std::uint32_t> &Slots) {
  Stop();
  if (Slots.empty()) return;
  Path = Slots;
  Next = 0;
  FinalTop = Listing.verticalScrollBar()->value();
  FinalLeft = Listing.horizontalScrollBar()->value();
  QCoreApplication::instance()->installEventFilter(this);
  Timer.start();
  Step();
}

void ProbeWalk::Step() {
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
  return QObject::eventFilter(Watched, Event);
}
