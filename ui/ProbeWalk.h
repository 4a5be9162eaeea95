#pragma once
// "Animate probes": after a key operation has finished, the slot listing
// walks its probe path, framing and scrolling to one examined slot after
// another, and then shows the operation's final state again. A click or a key
// press anywhere in the program ends the walk at once (an event filter on the
// application while it runs), and so does the next operation (Stop).

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

class SlotListView;
class SlotMapView;

class ProbeWalk : public QObject {
  Q_OBJECT

 public:
  static constexpr int StepMs = 300;

  ProbeWalk(SlotListView &Listing, SlotMapView &Map, QObject *Parent);
  ~ProbeWalk() override;

  // The listing's framed lines and scroll position now are the final state.
  void Start(const std::vector<std::uint32_t> &Slots);
  // "Step through" ticked too: plays Count recorded steps instead, Show(i) for
  // each in turn; ended early, it shows the last.
  void StartSteps(std::size_t Count, std::function<void(std::size_t)> Show);
  // Shows the final state at once; nothing when no walk runs.
  void Stop();
  [[nodiscard]] bool Running() const { return Timer.isActive(); }

 protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

 private:
  void Step();

  SlotListView &Listing;
  SlotMapView &Map;
  QTimer Timer;
  std::vector<std::uint32_t> Path;
  std::size_t Next = 0;
  std::size_t StepCount = 0;  // steps played; 0 for a walk along Path
  std::function<void(std::size_t)> ShowStep;
  int FinalTop = 0, FinalLeft = 0;  // the scroll bars' values after the operation
};
