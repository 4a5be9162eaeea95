#pragma once
// The small editor behind "Formula..." in the function lists: a line for the
// formula, checked as it is typed, with its value at an example key. It
// accepts any text; Create refuses one that does not parse.

#include "core/FormulaHash.h"

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;

class FormulaEditor : public QDialog {
  Q_OBJECT

 public:
  // Starts with Text; K and M are the example key and table size.
  FormulaEditor(QWidget *Parent, FormulaRole Role, const QString &Text, std::int32_t K,
                std::uint32_t M);

  [[nodiscard]] QString FormulaText() const;

 private:
  void Check();

  FormulaRole Kind;
  std::int32_t ExampleKey;
  std::uint32_t ExampleSize;
  QLineEdit *edtFormula;
  QLabel *lblFormulaCheck;
};
