#include "ui/MainToolBar.h"

#include "ui/Controls.h"
#include "ui/SlotListView.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

using namespace controls;

MainToolBar::MainToolBar(QWidget *Parent) : QToolBar(Parent) {
  setObjectName(QStringLiteral("barToolBar"));
  setMovable(false);
  setFloatable(false);
  toggleViewAction()->setVisible(false);
  setFixedHeight(29);

  auto toolButton = [this](const char *name, const char *text) {
    auto *button = Named(new QToolButton(this), name);
    button->setText(Text(text));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedSize(72, 21);
    addWidget(button);
    return button;
  };
  btnSeparator1 = addSeparator();
  btnSeparator1->setObjectName(QStringLiteral("btnSeparator1"));
  btnAddSelectedKeys = toolButton("btnAddSelectedKeys", "Add keys");
  btnSeparator2 = addSeparator();
  btnSeparator2->setObjectName(QStringLiteral("btnSeparator2"));
  btnDeleteSelectedEntries = toolButton("btnDeleteSelectedEntries", "Delete entries");

  pnlColumns = Panel(this, "pnlColumns", false);
  pnlColumns->setFixedWidth(108);
  auto *columns = new QHBoxLayout(pnlColumns);
  columns->setContentsMargins(6, 0, 4, 0);
  columns->setSpacing(2);
  lblColumns = Label(pnlColumns, "lblColumns", "Columns: ");
  spnDisplayColumns = Spinner(pnlColumns, "spnDisplayColumns", "edtDisplayColumns", 0,
                              SlotListView::MaxColumns, 0, edtDisplayColumns);
  columns->addWidget(lblColumns);
  columns->addWidget(spnDisplayColumns);
  columns->addStretch();
  addWidget(pnlColumns);

  chkHighlightKey = CheckBox(this, "chkHighlightKey", "Highlight new key in table", true);
  chkOwnerDraw = CheckBox(this, "chkOwnerDraw", "Colors (experimental)");
  chkUseSequentialKeys = CheckBox(this, "chkUseSequentialKeys", "Sequential keys");
  for (QCheckBox *box : {chkHighlightKey, chkOwnerDraw, chkUseSequentialKeys}) {
    box->setContentsMargins(4, 0, 4, 0);
    addWidget(box);
  }

  pnlFontSize = Panel(this, "pnlFontSize", false);
  pnlFontSize->setFixedWidth(140);
  auto *fontSize = new QHBoxLayout(pnlFontSize);
  fontSize->setContentsMargins(6, 0, 4, 0);
  fontSize->setSpacing(4);
  Label7 = Label(pnlFontSize, "Label7", "Font size:");
  spnFontSize = Spinner(pnlFontSize, "spnFontSize", "edtFontSize", 2, 48, 10, edtFontSize);
  fontSize->addWidget(Label7);
  fontSize->addWidget(spnFontSize);
  fontSize->addStretch();
  addWidget(pnlFontSize);

  chkBold = CheckBox(this, "chkBold", "Bold");
  addWidget(chkBold);
  chkModernHashFunctions = CheckBox(this, "chkModernHashFunctions", "Modern hash functions");
  chkModernHashFunctions->setContentsMargins(8, 0, 4, 0);
  addWidget(chkModernHashFunctions);

  connect(btnAddSelectedKeys, &QToolButton::clicked, this, &MainToolBar::AddSelectedKeysClicked);
  connect(btnDeleteSelectedEntries, &QToolButton::clicked, this,
          &MainToolBar::DeleteSelectedEntriesClicked);
  connect(spnDisplayColumns, &QSpinBox::valueChanged, this, &MainToolBar::DisplayColumnsChanged);
  connect(chkOwnerDraw, &QCheckBox::toggled, this, &MainToolBar::OwnerDrawToggled);
  connect(spnFontSize, &QSpinBox::valueChanged, this, &MainToolBar::FontSizeChanged);
  connect(chkBold, &QCheckBox::toggled, this, &MainToolBar::BoldToggled);
  connect(chkModernHashFunctions, &QCheckBox::toggled, this,
          &MainToolBar::ModernHashFunctionsToggled);
}

int MainToolBar::DisplayColumns() const { return spnDisplayColumns->value(); }

void MainToolBar::SetDisplayColumnsQuietly(int Columns) {
  const QSignalBlocker quiet(spnDisplayColumns);
  spnDisplayColumns->setValue(Columns);
}

int MainToolBar::FontSize() const { return spnFontSize->value(); }
bool MainToolBar::Bold() const { return chkBold->isChecked(); }
bool MainToolBar::OwnerDraw() const { return chkOwnerDraw->isChecked(); }
bool MainToolBar::HighlightKey() const { return chkHighlightKey->isChecked(); }
bool MainToolBar::SequentialKeys() const { return chkUseSequentialKeys->isChecked(); }
bool MainToolBar::ModernHashFunctions() const { return chkModernHashFunctions->isChecked(); }

void MainToolBar::EnableTableTools(bool Enabled) {
  for (QWidget *w : std::initializer_list<QWidget *>{btnAddSelectedKeys, btnDeleteSelectedEntries,
                                                     edtDisplayColumns, spnDisplayColumns})
    w->setEnabled(Enabled);
}

void MainToolBar::EnableDeletion(bool Enabled) { btnDeleteSelectedEntries->setEnabled(Enabled); }
