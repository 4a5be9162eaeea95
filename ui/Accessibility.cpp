#include "ui/Accessibility.h"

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

void Chain(QWidget &Window, std::span<const char *const> Names, QWidget *&Last) {
  for (const char *name : Names) {
    auto *control = Window.findChild<QWidget *>(QLatin1String(name));
    if (control == nullptr) continue;
    if (Last != nullptr) QWidget::setTabOrder(Last, control);
    Last = control;
  }
}

}  // namespace

void SetTabOrder(QWidget &Window) {
  QWidget *last = nullptr;
  Chain(Window, ToolBarOrder, last);
  static constexpr const char *Tabs[] = {"pgeMain"};
  Chain(Window, Tabs, last);
  Chain(Window, TablePageOrder, last);
  Chain(Window, PerformancePageOrder, last);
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
