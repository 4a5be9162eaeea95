#include "ui/Explanations.h"
#include "ui/ExplanationTexts.h"

#include "page/Legend.h"
#include "ui/Controls.h"
#include "ui/SlotwiseApplication.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>

#include <vector>

namespace explain {

namespace {

// "Alt+K" for a text with the mnemonic "&k"; empty without one.
QString Mnemonic(const QString &Text) {
  for (qsizetype i = 0; i + 1 < Text.size(); ++i) {
    if (Text[i] != QLatin1Char('&')) continue;
    if (Text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return QStringLiteral("Alt+") + Text[i + 1].toUpper();
  }
  return {};
}

// What labels lend their buddies, by buddy: the first of the window's labels
// (in findChildren's order) for it, and the mnemonic of the first one that
// has one. One search of a window's labels serves all its controls.
class Buddies {
 public:
  [[nodiscard]] const QLabel *FirstLabel(const QWidget &Control) {
    return Of(Control).First.value(&Control, nullptr);
  }
  [[nodiscard]] QString Mnemonic(const QWidget &Control) {
    return Of(Control).Mnemonics.value(&Control);
  }

 private:
  struct Lent {
    QHash<const QWidget *, const QLabel *> First;
    QHash<const QWidget *, QString> Mnemonics;
  };
  const Lent &Of(const QWidget &Control) {
    const QWidget *window = Control.window();
    auto found = PerWindow.find(window);
    if (found == PerWindow.end()) {
      Lent lent;
      for (const QLabel *label : window->findChildren<QLabel *>()) {
        const QWidget *buddy = label->buddy();
        if (buddy == nullptr) continue;
        if (!lent.First.contains(buddy)) lent.First.insert(buddy, label);
        if (!lent.Mnemonics.contains(buddy))
          if (QString keys = explain::Mnemonic(label->text()); !keys.isEmpty())
            lent.Mnemonics.insert(buddy, keys);
      }
      found = PerWindow.insert(window, lent);
    }
    return *found;
  }
  QHash<const QWidget *, Lent> PerWindow;
};

// " (Alt+K)" for a control with a mnemonic of its own or on its label; empty
// without one.
QString ShortcutSuffix(const QWidget &Control, Buddies &Labels);

QString MnemonicOf(const QWidget &Control) {
  if (const auto *button = qobject_cast<const QAbstractButton *>(&Control))
    return Mnemonic(button->text());
  if (const auto *label = qobject_cast<const QLabel *>(&Control)) return Mnemonic(label->text());
  if (const auto *group = qobject_cast<const QGroupBox *>(&Control))
    return Mnemonic(group->title());
  return {};
}

QString ShortcutSuffix(const QWidget &Control, Buddies &Labels) {
  QString keys = MnemonicOf(Control);
  if (keys.isEmpty()) keys = Labels.Mnemonic(Control);
  return keys.isEmpty() ? QString() : QStringLiteral(" (") + keys + QLatin1Char(')');
}

// A caption as it is heard: no mnemonic marker, no trailing colon.
QString Plain(const QString &Caption) {
  QString heard;
  for (qsizetype i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == QLatin1Char('&') && i + 1 < Caption.size()) ++i;
    heard += Caption[i];
  }
  heard = heard.trimmed();
  if (heard.endsWith(QLatin1Char(':'))) heard.chop(1);
  return heard.trimmed();
}

// What the control shows as its own caption; empty for a box or a view.
QString CaptionOf(const QWidget &Control) {
  if (const auto *button = qobject_cast<const QAbstractButton *>(&Control)) return button->text();
  if (const auto *label = qobject_cast<const QLabel *>(&Control)) return label->text();
  if (const auto *group = qobject_cast<const QGroupBox *>(&Control)) return group->title();
  return {};
}

// The accessible name a control needs set: none for one with a caption,
// which the toolkit reads as it is now (a button's Start or Stop); the text of
// its label for a box; the tab's caption for a page of tabs; else Spoken. A
// box's label is named too: screen readers name the box by it.
QString SpokenName(const QWidget &Control, const char *Spoken, Buddies &Labels) {
  if (const auto *label = qobject_cast<const QLabel *>(&Control))
    return label->buddy() != nullptr ? Plain(label->text()) : QString();
  if (qobject_cast<const QAbstractButton *>(&Control) || qobject_cast<const QGroupBox *>(&Control))
    return {};
  if (const QLabel *label = Labels.FirstLabel(Control)) return Plain(label->text());
  for (const QWidget *up = Control.parentWidget(); up != nullptr; up = up->parentWidget()) {
    const auto *tabs = qobject_cast<const QTabWidget *>(up);
    if (tabs != nullptr && tabs->indexOf(&Control) >= 0)
      return Plain(tabs->tabText(tabs->indexOf(&Control)));
  }
  return Spoken != nullptr ? QString::fromUtf8(Spoken) : QString();
}

// Names the control for assistive technology; its tooltip's text describes it
// where that says more than the name.
void Speak(QWidget &Control, const Explanation &E, Buddies &Labels) {
  const QString name = SpokenName(Control, E.Spoken, Labels);
  if (!name.isEmpty()) Control.setAccessibleName(name);
  QString about = E.ToolTip != nullptr ? QString::fromUtf8(E.ToolTip) : Control.toolTip();
  about.replace(QLatin1Char('\n'), QLatin1Char(' '));
  const QString heard = name.isEmpty() ? Plain(CaptionOf(Control)) : name;
  if (!about.isEmpty() && about.compare(heard, Qt::CaseInsensitive) != 0)
    Control.setAccessibleDescription(about);
}

// Keeps the tooltips of controls that can be disabled in step with their
// state. Any change may alter another control's reason (whether there is a
// table, which run is going), so every such tooltip is set again.
class StateToolTips : public QObject {
 public:
  explicit StateToolTips(QWidget &window) : QObject(&window), Window(window) {
    setObjectName(QLatin1String(Name));
  }
  static constexpr const char *Name = "explainStateToolTips";
  [[nodiscard]] static StateToolTips *Of(const QWidget &Control) {
    return static_cast<StateToolTips *>(
        Control.window()->findChild<QObject *>(QLatin1String(Name), Qt::FindDirectChildrenOnly));
  }

  // A batch holds the updates back; the last one to end makes the one due.
  void Hold() noexcept { ++Held; }
  void Release() {
    if (--Held == 0 && Due) {
      Due = false;
      Update();
    }
  }

  void Add(QWidget &Control, const QString &ToolTip, DisabledWhy Why) {
    Controls.push_back({&Control, ToolTip, Why});
    Control.installEventFilter(this);
  }

  void Update() {
    for (const Entry &e : Controls)
      if (e.Control) e.Control->setToolTip(e.Control->isEnabled() ? e.ToolTip : e.Why(Window));
  }

 protected:
  // Also as a tooltip is about to show: a reason may lie in a change that came
  // after the state's (a button's text).
  bool eventFilter(QObject *Watched, QEvent *Event) override {
    if (Event->type() == QEvent::EnabledChange && Held > 0)
      Due = true;
    else if (Event->type() == QEvent::EnabledChange || Event->type() == QEvent::ToolTip)
      Update();
    return QObject::eventFilter(Watched, Event);
  }

 private:
  struct Entry {
    QPointer<QWidget> Control;
    QString ToolTip;
    DisabledWhy Why;
  };
  QWidget &Window;
  std::vector<Entry> Controls;
  int Held = 0;
  bool Due = false;
};

}  // namespace

namespace {

void ApplyToControls(QWidget &Window, const QWidget &Within) {
  const controls::NamedWidgets named(Within);
  // The texts first, then the shortcuts: a label's mnemonic goes to its buddy too.
  for (const Explanation &e : ControlExplanations()) {
    auto *control = named.Find(e.Name);
    if (control == nullptr || e.ToolTip == nullptr) continue;
    control->setToolTip(QString::fromUtf8(e.ToolTip));
    if (e.WhatsThis != nullptr) control->setWhatsThis(QString::fromUtf8(e.WhatsThis));
  }
  if (auto *listing = named.Find("lstHashTable"))
    listing->setToolTip(QString::fromStdString(page::ListingLegend()));

  // Each control's own shortcut, or its label's; and where a click on it after
  // Shift+F1 tells more.
  Buddies labels;
  for (const Explanation &e : ControlExplanations()) {
    auto *control = named.Find(e.Name);
    if (control == nullptr || e.ToolTip == nullptr) continue;
    QString tip = control->toolTip() + ShortcutSuffix(*control, labels);
    if (e.WhatsThis != nullptr) tip += QStringLiteral("\nShift+F1, then a click: more about it");
    control->setToolTip(tip);
  }

  for (const Explanation &e : ControlExplanations())
    if (auto *control = named.Find(e.Name)) Speak(*control, e, labels);

  StateToolTips *states = StateToolTips::Of(Window);
  if (states == nullptr) states = new StateToolTips(Window);
  for (const Explanation &e : ControlExplanations()) {
    if (e.Why == nullptr) continue;
    if (auto *control = named.Find(e.Name)) states->Add(*control, control->toolTip(), e.Why);
  }
  states->Update();
}

}  // namespace

void Apply(QWidget &Window, QWidget &Part) { ApplyToControls(Window, Part); }

void Apply(QWidget &Window) {
  ApplyToControls(Window, Window);
  if (auto *pages = Window.findChild<QTabWidget *>(QStringLiteral("pgeMain"))) {
    for (const TabExplanation &t : TabExplanations()) {
      auto *page = pages->findChild<QWidget *>(QLatin1String(t.Page));
      const int tab = page != nullptr ? pages->indexOf(page) : -1;
      if (tab < 0) continue;
      QString tip = QString::fromUtf8(t.ToolTip);
      page->setAccessibleName(Plain(pages->tabText(tab)));
      page->setAccessibleDescription(tip);
      for (int number = 1; number <= 9; ++number)
        if (ShortcutTab(*pages, number) == tab) tip += QStringLiteral(" (Ctrl+%1)").arg(number);
      pages->setTabToolTip(tab, tip);
    }
  }
}

StateTipsBatch::StateTipsBatch(const QWidget &Control) : Tips(StateToolTips::Of(Control)) {
  if (Tips != nullptr) static_cast<StateToolTips *>(Tips.data())->Hold();
}

StateTipsBatch::~StateTipsBatch() {
  if (Tips == nullptr) return;
  try {
    static_cast<StateToolTips *>(Tips.data())->Release();
  } catch (...) {
    SlotwiseApplication::ReportCurrentException();
  }
}

void ShowKeysFile(QLineEdit &Field) {
  Buddies labels;
  const QString suffix = ShortcutSuffix(Field, labels);
  if (Field.text().isEmpty()) {
    for (const Explanation &e : ControlExplanations())
      if (qstrcmp(e.Name, "ledtKeysFilename") == 0)
        Field.setToolTip(QString::fromUtf8(e.ToolTip) + suffix);
    return;
  }
  Field.setToolTip(QStringLiteral("Keys file") + suffix + QStringLiteral(":\n") + Field.text());
}

int ShortcutTab(const QTabWidget &Pages, int Number) {
  int shown = 0;
  for (int tab = 0; tab < Pages.count(); ++tab)
    if (Pages.isTabVisible(tab) && ++shown == Number) return tab;
  return -1;
}

}  // namespace explain
