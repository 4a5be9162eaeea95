#pragma once
// The performance page's left column: the check list of functions with its
// two buttons, then the speed test's group, the distribution test's and the
// quality test's.

#include <QFrame>
#include <QStringList>

class DistributionGroup;
class QualityGroup;
class QLabel;
class QListWidget;
class QPushButton;
class SpeedGroup;

class ChoicePanel final : public QFrame {
 public:
  explicit ChoicePanel(QWidget *Parent);

  // The function lists from the catalogue; the load factors as the table page's.
  void FillLists(const QStringList &MaxLoadFactors);
  // The modern functions at the end of both function lists, or not.
  void ShowModernEntries(bool On);

  QListWidget *lstPerfHashFunctions;  // checkable items
  QPushButton *btnSelectAll;
  QPushButton *btnClearAll;
  SpeedGroup *grpPerformance;
  DistributionGroup *grpDistribution;
  QualityGroup *grpQuality;

 private:
  QLabel *Label1;
};
