#pragma once
// The quality test's group of the performance page: the key set, the
// avalanche samples and Start. The test takes the ticked functions, "Max keys
// to use" and "Max load factor" of the distribution test's group.

#include "perf/KeySets.h"
#include "perf/QualityRun.h"

#include <QGroupBox>

#include <cstdint>

class QComboBox;
class QLabel;
class QPushButton;

class QualityGroup final : public QGroupBox {
 public:
  explicit QualityGroup(QWidget *Parent);

  // The key set chosen.
  [[nodiscard]] KeySet Set() const;
  // The samples typed; throws as ParseAvalancheSamples.
  [[nodiscard]] std::uint32_t Samples() const;

  QComboBox *lstKeySet;
  QComboBox *lstSamples;
  QPushButton *btnStartQualityTest;

 private:
  QLabel *lblKeySet;
  QLabel *lblSamples;
};
