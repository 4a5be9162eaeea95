/*
 * Builds a dialog that tries the formula on an example key and table size as it is typed. The
 * constructor picks the wording by role, stacks the field and the result label in one column and
 * runs Check once; from then on each change of the text runs it again. The result only informs: OK
 * closes the dialog whatever it says, and FormulaText returns the field's text unaltered.
 */
#include "ui/FormulaEditor.h"

#include "page/Legend.h"
#include "ui/Controls.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace controls;

FormulaEditor::FormulaEditor(QWidget *Parent, FormulaRole Role, const QString &Text,
                             std::int32_t K, std::uint32_t M)
    : QDialog(Parent), Kind(Role), ExampleKey(K), ExampleSize(M) {
  setObjectName(QStringLiteral("dlgFormula"));
  const bool primary = Role == FormulaRole::Primary;
  setWindowTitle(primary ? QStringLiteral("Primary formula") : QStringLiteral("Secondary formula"));
  auto *column = new QVBoxLayout(this);
  QLabel *rule = Label(
      this, "lblFormulaRule",
      primary ? "Home slot of key k in a table of m slots (reduced mod m):"
              : "Step of key k in a table of m slots, used as it is (no + 1),\n"
                "from 1 to m \u2212 1:");
  column->addWidget(rule);
  edtFormula = Named(new QLineEdit(Text, this), "edtFormula");
  edtFormula->setMinimumWidth(edtFormula->fontMetrics().averageCharWidth() * 36);
  rule->setBuddy(edtFormula);
  column->addWidget(edtFormula);
  column->addWidget(Label(this, "lblFormulaSyntax",
                          "+ - * div mod, parentheses, integers, k and m;\n"
                          "mod is the remainder from 0 to |b| - 1"));
  lblFormulaCheck = Label(this, "lblFormulaCheck", "");
  lblFormulaCheck->setWordWrap(true);
  // Two lines are reserved from the start, so a message that wraps onto a second line does not
  // push the buttons down.
  lblFormulaCheck->setMinimumHeight(2 * lblFormulaCheck->fontMetrics().lineSpacing());
  column->addWidget(lblFormulaCheck);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("btnFormulaButtons"));
  column->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(edtFormula, &QLineEdit::textChanged, this, &FormulaEditor::Check);
  // The starting text was set before the connection was made, so no signal has checked it yet.
  Check();
}

QString FormulaEditor::FormulaText() const { return edtFormula->text(); }

void FormulaEditor::Check() {
  const page::FormulaCheck check =
      page::CheckFormula(edtFormula->text().toStdString(), Kind, ExampleKey, ExampleSize);
  // Only a usable formula gets the prefix; otherwise the check's text stands alone.
  lblFormulaCheck->setText((check.Usable ? QStringLiteral("Example: ") : QString()) +
                           QString::fromStdString(check.Text));
}
