#pragma once
// The speed test's group of the performance page: key length, iterations,
// the detail's tick, Start, and the key-length sweep's button.

#include "perf/SpeedRun.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class SpeedGroup final : public QGroupBox {
 public:
  explicit SpeedGroup(QWidget *Parent);

  // The typed settings with the detail's tick; throws as ParseSpeedSettings.
  [[nodiscard]] SpeedSettings Settings() const;

  QComboBox *lstKeyLength;
  QComboBox *lstIterations;
  QPushButton *btnStartPerformanceTest;
  QCheckBox *chkDetailedTiming;
  QPushButton *btnSweepKeyLengths;

 private:
  QLabel *Label2;
  QLabel *Label3;
};
