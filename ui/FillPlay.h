#pragma once
// "Fill" with "Animate probes": a few keys at a time on a timer, so the map
// shows the clusters forming. A click or a key press anywhere in the program
// ends the play (an event filter on the application while it runs); the keys
// added so far stay.

#include <QObject>
#include <QTimer>

#include <functional>

class FillPlay : public QObject {
  Q_OBJECT

 public:
  static constexpr int StepMs = 60;

  explicit FillPlay(QObject *Parent);
  ~FillPlay() override;

  // Tick adds the next keys and returns true when the fill is over; Ended
  // runs when a click or a key ends it first.
  void Start(std::function<bool()> Tick, std::function<void()> Ended);
  void Stop();
  [[nodiscard]] bool Running() const { return Timer.isActive(); }

 protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

 private:
  void Step();
  void Finish();

  QTimer Timer;
  std::function<bool()> OnTick;
  std::function<void()> OnEnded;
};
