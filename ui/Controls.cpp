#include "ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <algorithm>
#include <type_traits>
#include <utility>

namespace controls {

namespace {

// The room a caption needs: its text with some air on each side, and a line
// with air above and below. Both grow with the font.
QSize CaptionRoom(const QFontMetrics &Metrics, QString Caption, bool Flat) {
  // Every '&' not followed by another is a mnemonic mark: "&&" reads "&".
  // Layouts ask for this often, so no regular expression.
  qsizetype kept = 0;
  for (qsizetype i = 0; i < Caption.size(); ++i)
    if (Caption[i] != QLatin1Char('&') ||
        (i + 1 < Caption.size() && Caption[i + 1] == QLatin1Char('&')))
      Caption[kept++] = Caption[i];
  Caption.truncate(kept);
  // A flat tool button draws no bevel: half the air does.
  const int air = Flat ? Metrics.height() / 2 : Metrics.height();
  return {Metrics.horizontalAdvance(Caption) + air, Metrics.height() + air / 4 + 4};
}

// A button of a least size that grows with its caption.
template <typename Base>
class Fitted final : public Base {
 public:
  Fitted(QWidget *Parent, QSize Least) : Base(Parent), LeastSize(Least) {
    Base::setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    return LeastSize.expandedTo(
        CaptionRoom(Base::fontMetrics(), Base::text(), std::is_same_v<Base, QToolButton>));
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 private:
  QSize LeastSize;
};

// A container at least of a given size, larger where its content needs it.
// (An explicit minimum size would let the layout squeeze the content.)
template <typename Base>
class AtLeast final : public Base {
 public:
  AtLeast(QWidget *Parent, QSize Least) : Base(Parent), LeastSize(Least) {}
  QSize sizeHint() const override { return Base::sizeHint().expandedTo(LeastSize); }
  QSize minimumSizeHint() const override {
    return Base::minimumSizeHint().expandedTo(LeastSize);
  }

 private:
  QSize LeastSize;
};

class FontFollower final : public QObject {
 public:
  FontFollower(QWidget *Widget, std::function<void()> Apply)
      : QObject(Widget), Changed(std::move(Apply)) {
    Widget->installEventFilter(this);
  }
  bool eventFilter(QObject *Watched, QEvent *Event) override {
    if (Event->type() == QEvent::FontChange) Changed();
    return QObject::eventFilter(Watched, Event);
  }

 private:
  std::function<void()> Changed;
};

// Lets any short text be typed, so that a wrong one can be named rather than
// its keystrokes silently dropped; the base class puts the value back.
class TypedSpin final : public QSpinBox {
 public:
  TypedSpin(QWidget *Parent, std::function<void(const QString &)> Refusal)
      : QSpinBox(Parent), Refused(std::move(Refusal)) {
    setKeyboardTracking(false);
  }
  QValidator::State validate(QString &Input, int &Position) const override {
    const QValidator::State state = QSpinBox::validate(Input, Position);
    return state == QValidator::Invalid && Input.size() <= 6 ? QValidator::Intermediate : state;
  }

 protected:
  void keyPressEvent(QKeyEvent *Event) override {
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) CheckTyped();
    QSpinBox::keyPressEvent(Event);
  }
  void focusOutEvent(QFocusEvent *Event) override {
    CheckTyped();
    QSpinBox::focusOutEvent(Event);
  }

 private:
  void CheckTyped() {
    QString text = lineEdit()->text();
    int position = 0;
    if (QSpinBox::validate(text, position) != QValidator::Acceptable) Refused(text);
  }
  std::function<void(const QString &)> Refused;
};

}  // namespace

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

QFrame *Panel(QWidget *Parent, const char *Name, bool Lowered, QSize Least) {
  auto *panel = Named(new AtLeast<QFrame>(Parent, Least), Name);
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
  auto *button = Named(new Fitted<QPushButton>(Parent, {Width, Height}), Name);
  button->setText(controls::Text(Text));
  button->setAutoDefault(false);
  return button;
}

QToolButton *ToolButton(QWidget *Parent, const char *Name, const char *Text, int Width,
                        int Height) {
  auto *button = Named(new Fitted<QToolButton>(Parent, {Width, Height}), Name);
  button->setText(controls::Text(Text));
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

void FitWidth(QComboBox *Box, int Width, int Characters) {
  Box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  Box->setMinimumContentsLength(Characters);
  // An explicit minimum overrides the box's own: it takes the larger of both.
  FollowFont(Box, [Box, Width] {
    Box->setMinimumWidth(0);
    Box->setMinimumWidth(std::max(Width, Box->minimumSizeHint().width()));
  });
  Box->setSizePolicy(QSizePolicy::Fixed, Box->sizePolicy().verticalPolicy());
}

QCheckBox *CheckBox(QWidget *Parent, const char *Name, const char *Text, bool Checked) {
  auto *box = Named(new QCheckBox(controls::Text(Text), Parent), Name);
  box->setChecked(Checked);
  return box;
}

namespace {

// What setEditable(true) does, less two things done only to be undone or
// done again: the completer the box makes for an edit without one (these
// boxes complete nothing), and the popup list built before the box is
// editable (it is built when first needed, already for an editable box).
// Only where the style gives editable boxes no popup of their own kind
// (Fusion's and most others), where a list built then comes out the same.
void MakeEditable(QComboBox &Box) {
  QStyleOptionComboBox option;
  option.initFrom(&Box);
  if (Box.style()->styleHint(QStyle::SH_ComboBox_Popup, &option, &Box)) {
    option.editable = true;
    if (Box.style()->styleHint(QStyle::SH_ComboBox_Popup, &option, &Box)) {
      Box.setEditable(true);
      return;
    }
  }
  auto *edit = new QLineEdit(&Box);
  edit->setPalette(Box.palette());
  // An edit with a completer keeps it; taking it away deletes it.
  edit->setCompleter(new QCompleter(edit));
  Box.setLineEdit(edit);
  edit->setCompleter(nullptr);
  if (!Box.testAttribute(Qt::WA_Resized)) Box.adjustSize();
}

}  // namespace

QComboBox *ComboBox(QWidget *Parent, const char *Name, bool Editable) {
  auto *box = Named(new QComboBox(Parent), Name);
  if (Editable) MakeEditable(*box);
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

namespace {

// Both spinners' range, start value, look and named edit.
QSpinBox *SetUpSpinner(QSpinBox *Spin, const char *Name, const char *EditName, int Minimum,
                       int Maximum, int Value, QLineEdit *&Edit) {
  Named(Spin, Name);
  Spin->setRange(Minimum, Maximum);
  Spin->setValue(Value);
  Spin->setAlignment(Qt::AlignRight);
  Spin->setMinimumWidth(46);
  Edit = Spin->findChild<QLineEdit *>();
  Edit->setObjectName(QLatin1String(EditName));
  return Spin;
}

}  // namespace

QSpinBox *Spinner(QWidget *Parent, const char *Name, const char *EditName, int Minimum, int Maximum,
                  int Value, QLineEdit *&Edit) {
  QSpinBox *spin =
      SetUpSpinner(new QSpinBox(Parent), Name, EditName, Minimum, Maximum, Value, Edit);
  Edit->setReadOnly(true);
  return spin;
}

QSpinBox *TypedSpinner(QWidget *Parent, const char *Name, const char *EditName, int Minimum,
                       int Maximum, int Value, QLineEdit *&Edit,
                       std::function<void(const QString &Typed)> Refused) {
  return SetUpSpinner(new TypedSpin(Parent, std::move(Refused)), Name, EditName, Minimum, Maximum,
                      Value, Edit);
}

void FollowFont(QWidget *Widget, std::function<void()> Apply) {
  Apply();
  new FontFollower(Widget, std::move(Apply));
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

NamedWidgets::NamedWidgets(const QWidget &Window) { Index(Window); }

QWidget *NamedWidgets::Find(const char *Name) const {
  return ByName.value(QLatin1String(Name), nullptr);
}

void NamedWidgets::Index(const QObject &Parent) {
  const QObjectList &children = Parent.children();
  for (QObject *child : children)
    if (auto *widget = qobject_cast<QWidget *>(child);
        widget != nullptr && !widget->objectName().isEmpty() &&
        !ByName.contains(widget->objectName()))
      ByName.insert(widget->objectName(), widget);
  for (const QObject *child : children) Index(*child);
}

}  // namespace controls
