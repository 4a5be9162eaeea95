#pragma once
// How the window's parts make their controls: the window's two fonts, and
// widgets that carry their objectName and the window's defaults from birth.

#include <QFont>
#include <QLatin1String>
#include <QString>

#include <initializer_list>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace controls {

QFont SansFont(int Points);
QFont FixedFont(int Points);

inline QString Text(const char *Text) { return QString::fromUtf8(Text); }

template <typename W>
W *Named(W *Widget, const char *Name) {
  Widget->setObjectName(QLatin1String(Name));
  return Widget;
}

// A lowered panel draws a sunken frame; the others none.
QFrame *Panel(QWidget *Parent, const char *Name, bool Lowered);
QLabel *Label(QWidget *Parent, const char *Name, const char *Text);
QPushButton *Button(QWidget *Parent, const char *Name, const char *Text, int Width, int Height);
QCheckBox *CheckBox(QWidget *Parent, const char *Name, const char *Text, bool Checked = false);
QComboBox *ComboBox(QWidget *Parent, const char *Name, bool Editable);
void AddItems(QComboBox *Box, std::initializer_list<const char *> Items, int Selected);

// A spinner whose own edit is the attached edit: it shows the position and
// cannot be typed into, so only the arrows (mouse, arrow keys, wheel) move it.
QSpinBox *Spinner(QWidget *Parent, const char *Name, const char *EditName, int Minimum, int Maximum,
                  int Value, QLineEdit *&Edit);

QPlainTextEdit *Memo(QWidget *Parent, const char *Name, const QFont &Font, bool Wrap,
                     Qt::ScrollBarPolicy Horizontal, Qt::ScrollBarPolicy Vertical);

}  // namespace controls
