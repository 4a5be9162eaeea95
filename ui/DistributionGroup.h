#pragma once
// The distribution test's group of the performance page: load factor,
// secondary function, keys file, keys to use, the report's options, Start and
// the load-factor sweep's button.

#include "perf/DistributionRun.h"

#include <QGroupBox>

#include <cstddef>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class DistributionGroup final : public QGroupBox {
 public:
  explicit DistributionGroup(QWidget *Parent);

  // The typed settings for LoadedKeyCount keys; throws as
  // ParseDistributionSettings.
  [[nodiscard]] DistributionSettings Settings(std::size_t LoadedKeyCount) const;
  // The keys a load-factor sweep inserts; throws as ParseSweepKeyCount.
  [[nodiscard]] std::uint32_t SweepKeyCount(std::size_t LoadedKeyCount) const;
  // The typed maximum of keys and load factor, as the quality test takes them;
  // throws as ParseDistributionLimits.
  [[nodiscard]] DistributionLimits Limits() const;
  // The secondary function's catalogue entry.
  [[nodiscard]] std::size_t SecondaryEntry() const;
  [[nodiscard]] bool QuadraticTicked() const;
  [[nodiscard]] bool RobinHoodTicked() const;
  // Controls follows the report's ticks from here on, as the user changes them.
  void Bind(DistributionControls &Controls);
  // Controls as the ticks are now.
  void CopyTicks(DistributionControls &Controls) const;

  QComboBox *lstPerfMaxLoadFactor;
  QPushButton *btnStartDistributionTest;
  QComboBox *lstPerfSecondaryHashFunction;
  QLineEdit *ledtKeysFilename;
  QPushButton *btnLoadFile;
  QComboBox *lstMaxKeys;
  QPushButton *btnSweepLoadFactors;
  QCheckBox *chkSkipDuplicates;
  QCheckBox *chkDumpTable;
  QCheckBox *chkShowDistributions;
  QCheckBox *chkIncludePercentages;
  QCheckBox *chkShowProbeNumber;
  QCheckBox *chkCompareUniform;
  QCheckBox *chkPerfQuadraticProbing;
  QCheckBox *chkPerfRobinHood;
  QCheckBox *chkCompareChaining;

 private:
  QLabel *Label4;
  QLabel *Label5;
  QLabel *ledtKeysFilenameLabel;  // the labelled edit's label, above it
  QLabel *Label6;
};
