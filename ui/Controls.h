#pragma once
// How the window's parts make their controls: the window's two fonts, and
// widgets that carry their objectName and the window's defaults from birth.

#include <QFont>
#include <QHash>
#include <QSize>
#include <QLatin1String>
#include <QString>

#include <functional>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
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

// A lowered panel draws a sunken frame; the others none. A panel is at least
// Least, and larger where its content needs it.
QFrame *Panel(QWidget *Parent, const char *Name, bool Lowered, QSize Least = {});
QLabel *Label(QWidget *Parent, const char *Name, const char *Text);
// Buttons are at least Width x Height, and larger where the font makes their
// caption need more room (a higher font resolution, another platform's fonts).
QPushButton *Button(QWidget *Parent, const char *Name, const char *Text, int Width, int Height);
QToolButton *ToolButton(QWidget *Parent, const char *Name, const char *Text, int Width, int Height);
QCheckBox *CheckBox(QWidget *Parent, const char *Name, const char *Text, bool Checked = false);
QComboBox *ComboBox(QWidget *Parent, const char *Name, bool Editable);
// A box at least Width pixels wide, and wide enough for about Characters
// characters of its font.
void FitWidth(QComboBox *Box, int Width, int Characters);
void AddItems(QComboBox *Box, std::initializer_list<const char *> Items, int Selected);

// A spinner whose own edit is the attached edit: it shows the position and
// cannot be typed into, so only the arrows (mouse, arrow keys, wheel) move it.
QSpinBox *Spinner(QWidget *Parent, const char *Name, const char *EditName, int Minimum, int Maximum,
                  int Value, QLineEdit *&Edit);

// A spinner whose attached edit takes a typed value as well, on Enter or when
// the focus leaves it, not per keystroke. A text that is no whole number from
// Minimum to Maximum is refused: the spinner keeps its value and Refused gets
// the text as it was typed.
QSpinBox *TypedSpinner(QWidget *Parent, const char *Name, const char *EditName, int Minimum,
                       int Maximum, int Value, QLineEdit *&Edit,
                       std::function<void(const QString &Typed)> Refused);

// Calls Apply now and again whenever Widget's font changes: for sizes that are
// worked out from a font.
void FollowFont(QWidget *Widget, std::function<void()> Apply);

QPlainTextEdit *Memo(QWidget *Parent, const char *Name, const QFont &Font, bool Wrap,
                     Qt::ScrollBarPolicy Horizontal, Qt::ScrollBarPolicy Vertical);

// The widgets under a window by objectName, as they are when it is made.
// Where names repeat, the one findChild would give: a parent's own children
// before their children. One walk of the window for many look-ups: a search
// of the whole window per name took a good part of the start-up.
class NamedWidgets {
 public:
  explicit NamedWidgets(const QWidget &Window);
  [[nodiscard]] QWidget *Find(const char *Name) const;

 private:
  void Index(const QObject &Parent);
  QHash<QString, QWidget *> ByName;
};

}  // namespace controls
