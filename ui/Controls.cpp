#include "ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace controls {

QFont SansFont(int Points) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(Points);
  return font;
}

QFont FixedFont(int Points) {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSize(Points);
  return font;
}

QFrame *Panel(QWidget *Parent, const char *Name, bool Lowered) {
  auto *panel = Named(new QFrame(Parent), Name);
  if (Lowered) {
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
  } else {
    panel->setFrameShape(QFrame::NoFrame);
  }
  return panel;
}

QLabel *Label(QWidget *Parent, const char *Name, const char *Text) {
  return Named(new QLabel(controls::Text(Text), Parent), Name);
}

QPushButton *Button(QWidget *Parent, const char *Name, const char *Text, int Width, int Height) {
  auto *button = Named(new QPushButton(controls::Text(Text), Parent), Name);
  button->setFixedSize(Width, Height);
  button->setAutoDefault(false);
  return button;
}

QCheckBox *CheckBox(QWidget *Parent, const char *Name, const char *Text, bool Checked) {
  auto *box = Named(new QCheckBox(controls::Text(Text), Parent), Name);
  box->setChecked(Checked);
  return box;
}

QComboBox *ComboBox(QWidget *Parent, const char *Name, bool Editable) {
  auto *box = Named(new QComboBox(Parent), Name);
  box->setEditable(Editable);
  box->setMaxVisibleItems(20);
  if (Editable) {
    // Typed text is a value of its own: it neither becomes an item nor gets
    // completed to one.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
  }
  return box;
}

void AddItems(QComboBox *Box, std::initializer_list<const char *> Items, int Selected) {
  for (const char *item : Items) Box->addItem(Text(item));
  Box->setCurrentIndex(Selected);
}

QSpinBox *Spinner(QWidget *Parent, const char *Name, const char *EditName, int Minimum, int Maximum,
                  int Value, QLineEdit *&Edit) {
  auto *spin = Named(new QSpinBox(Parent), Name);
  spin->setRange(Minimum, Maximum);
  spin->setValue(Value);
  spin->setAlignment(Qt::AlignRight);
  spin->setFixedWidth(46);
  Edit = spin->findChild<QLineEdit *>();
  Edit->setObjectName(QLatin1String(EditName));
  Edit->setReadOnly(true);
  return spin;
}

QPlainTextEdit *Memo(QWidget *Parent, const char *Name, const QFont &Font, bool Wrap,
                     Qt::ScrollBarPolicy Horizontal, Qt::ScrollBarPolicy Vertical) {
  auto *memo = Named(new QPlainTextEdit(Parent), Name);
  memo->setFont(Font);
  memo->setLineWrapMode(Wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Horizontal);
  memo->setVerticalScrollBarPolicy(Vertical);
  return memo;
}

}  // namespace controls
