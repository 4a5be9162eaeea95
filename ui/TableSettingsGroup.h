#pragma once
// The table page's settings of the next table: initial size, maximum load
// factor, growth factor, deletion policy, the two hash functions, quadratic
// probing and Robin Hood insertion. They act
// only at the next creation; Changed tells the page when one of them moves.
//
// The group owns its controls but is no widget of its own: they sit in the
// panel's column, so that when the column is short of room (a probe path of
// five lines) its layout takes the room from its largest items, the
// statistics, and never squeezes the lists.

#include "core/FormulaHash.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QVBoxLayout;
class QWidget;

class TableSettingsGroup : public QObject {
  Q_OBJECT

 public:
  // Width of the function lists, and of the controls below them on the page.
  static constexpr int ControlWidth = 157;

  // The controls become Panel's, added to Column in order.
  TableSettingsGroup(QWidget &Panel, QVBoxLayout &Column);

  // Items and start selections of the lists.
  void FillLists();
  // The modern functions at the end of both function lists, or not.
  void ShowModernHashFunctions(bool On);
  [[nodiscard]] QStringList MaxLoadFactorItems() const;
  // "Formula..." at the end of both function lists while "Formula functions" is ticked.
  void ShowFormulaEntries();
  [[nodiscard]] QCheckBox *FormulaFunctionsBox() const { return chkFormulaFunctions; }
  // The example key of the formula editor: the key field's, when it is an integer.
  void SetExampleKey(std::function<std::int32_t()> Key) { ExampleKey = std::move(Key); }
  // The formula editor of a list (Role), as when "Formula..." is chosen there.
  void EditFormula(FormulaRole Role);
  // The open formula editor, if any (for tests and pictures).
  [[nodiscard]] QWidget *FormulaEditorShown() const;

  [[nodiscard]] std::string InitialSizeText() const;
  [[nodiscard]] std::string MaxLoadFactorText() const;
  [[nodiscard]] std::string GrowthFactorText() const;
  [[nodiscard]] int PrimaryPosition() const;
  [[nodiscard]] int SecondaryPosition() const;
  [[nodiscard]] bool PackSelected() const;
  [[nodiscard]] bool QuadraticTicked() const;
  [[nodiscard]] bool RobinHoodTicked() const;
  // The secondary list is off while quadratic probing is ticked; for whoever
  // enables the panel's controls wholesale.
  void ApplyQuadraticLock();
  // The formula of a list whose choice is "Formula...".
  [[nodiscard]] std::optional<std::string> PrimaryFormula() const;
  [[nodiscard]] std::optional<std::string> SecondaryFormula() const;

 signals:
  void Changed();

 private:
  QLabel *lblInitialTableSize;
  QComboBox *lstInitialTableSize;
  QLabel *lblMaxLoadFactor;
  QComboBox *lstMaxLoadFactor;
  QLabel *lblGrowthFactor;
  QComboBox *lstGrowthFactor;
  QGroupBox *grpDeletionPolicy;
  QRadioButton *radMark;
  QRadioButton *radPack;
  QLabel *lblPrimaryHashFunction;
  QComboBox *lstPrimaryHashFunction;
  QLabel *lblSecondaryHashFunction;
  QComboBox *lstSecondaryHashFunction;
  QCheckBox *chkQuadraticProbing;
  QCheckBox *chkRobinHood;
  QCheckBox *chkFormulaFunctions;
  // What "Formula..." stands for in each list; the editor starts from it.
  QString PrimaryFormulaText = QStringLiteral("k mod m");
  QString SecondaryFormulaText = QStringLiteral("7 - (k mod 7)");
  std::function<std::int32_t()> ExampleKey;
  QPointer<QWidget> Editor;
  [[nodiscard]] std::uint32_t ExampleSize() const;
};
