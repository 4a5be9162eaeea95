#pragma once
// What the window's controls are for, in words: a tooltip for every control
// of the tool bar and the two working pages, a What's This text (Shift+F1,
// then a click) where a line is not enough, and the tab pages' tooltips with
// their Ctrl+digit shortcuts. One table by objectName, applied once the
// window is built, so the parts that build the controls need not know.

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QTabWidget;
class QWidget;

namespace explain {

// Gives every control of Window that the table names its texts; a name the
// window does not have is skipped. A control that can be disabled gets a
// tooltip that follows its state: while disabled, why and how to enable it.
// A mnemonic (the "&K" of "Add &key", also a label's for its buddy) is added
// to the tooltip as "(Alt+K)". Every such control, and the tab pages, also get
// an accessible name (the caption they show, their label's, or a short one of
// the table's) and the tooltip's text as their accessible description.
void Apply(QWidget &Window);
// The same for the controls inside Part, a page of Window built after the
// window: they get what Apply would have given them.
void Apply(QWidget &Window, QWidget &Part);

// While one lives, the tooltips that say why a control of Control's window
// is disabled are worked out once as it ends, not again at each control's
// change: a panel's controls are enabled one by one, and each change made
// every such tooltip search the window. Nothing runs in between that could
// read them.
class StateTipsBatch {
 public:
  explicit StateTipsBatch(const QWidget &Control);
  ~StateTipsBatch();
  StateTipsBatch(const StateTipsBatch &) = delete;
  StateTipsBatch &operator=(const StateTipsBatch &) = delete;

 private:
  QPointer<QObject> Tips;
};

// The tooltip of the keys file field as its text changes: the whole path of
// the file, or what the field is for while it is empty.
void ShowKeysFile(QLineEdit &Field);

// The tab position that Ctrl+Number (1 to 9) brings to the front: the
// Number-th tab that is shown. -1 when there are fewer.
[[nodiscard]] int ShortcutTab(const QTabWidget &Pages, int Number);

}  // namespace explain
