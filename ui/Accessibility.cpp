/*
 * Links a window's controls into one Tab chain by looking up the header's name lists, and sends
 * news to screen readers as accessibility events. Both kinds of announcement pass through one
 * function, which shows the event to the witness before Qt gets it.
 */
#include "ui/Accessibility.h"

#include "ui/Controls.h"

#include <QAccessible>
#include <QLatin1String>
#include <QWidget>

#include <utility>

namespace a11y {

namespace {

a11y::Witness Seeing = nullptr;

void Tell(QAccessibleEvent &Event) {
  if (Seeing != nullptr) Seeing(Event);
  QAccessible::updateAccessibility(&Event);
}

// Last is a reference so that the next list continues where this one stopped: the first control
// found in a list is linked after the last one found before it.
void Chain(const controls::NamedWidgets &Window, std::span<const char *const> Names,
           QWidget *&Last) {
  for (const char *name : Names) {
    QWidget *control = Window.Find(name);
    if (control == nullptr) continue;
    if (Last != nullptr) QWidget::setTabOrder(Last, control);
    Last = control;
  }
}

}  // namespace

void SetTabOrder(QWidget &Window) {
  const controls::NamedWidgets named(Window);
  QWidget *last = nullptr;
  Chain(named, ToolBarOrder, last);
  static constexpr const char *Tabs[] = {"pgeMain"};
  Chain(named, Tabs, last);
  Chain(named, TablePageOrder, last);
  Chain(named, PerformancePageOrder, last);
}

void ToEndOfFocusChain(QWidget &Page) {
  // A child created now is last; Tab order moves only widgets that take focus.
  auto *last = new QWidget(&Page);
  const Qt::FocusPolicy policy = Page.focusPolicy();
  last->setFocusPolicy(Qt::TabFocus);
  Page.setFocusPolicy(Qt::TabFocus);
  QWidget::setTabOrder(last, &Page);
  delete last;
  // The borrowed TabFocus was needed only for the reordering.
  Page.setFocusPolicy(policy);
}

void AnnounceName(QWidget &Source) {
  QAccessibleEvent event(&Source, QAccessible::NameChanged);
  Tell(event);
}

void Announce(QWidget &Source, const QString &News) {
  QAccessibleValueChangeEvent event(&Source, News);
  Tell(event);
}

Witness SetWitness(Witness Seen) noexcept { return std::exchange(Seeing, Seen); }

}  // namespace a11y
