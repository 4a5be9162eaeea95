/*
 * Exceptions thrown under notify or Run end in ReportCurrentException, which puts their text in a
 * box over the active window; the free functions supply font fallbacks and the box title.
 */
#include "ui/SlotwiseApplication.h"

#include "core/ErrorText.h"
#include "ui/Dialogs.h"

#include <QFont>
#include <QWidget>

SlotwiseApplication::SlotwiseApplication(int &argc, char **argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Slotwise"));
}

bool SlotwiseApplication::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportCurrentException();
  }
  // The event whose handler threw is reported to Qt as not handled.
  return false;
}

int SlotwiseApplication::Run(const std::function<std::unique_ptr<QWidget>()> &createWindow) {
  try {
    // This block owns the window: if exec throws, the window is destroyed before the catch below
    // runs, so the error box cannot have it as parent.
    const std::unique_ptr<QWidget> window = createWindow();
    window->show();
    exec();
  } catch (...) {
    ReportCurrentException();
  }
  return 0;
}

void SlotwiseApplication::ReportCurrentException() {
  const QString text = QString::fromLocal8Bit(CurrentErrorText());
  AppDialogs().ShowError(activeWindow(), ErrorBoxTitle(), text);
}

void RegisterFontSubstitutions() {
  QFont::insertSubstitutions(QStringLiteral("Courier New"),
                             {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
                              QStringLiteral("Monospace")});
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                              QStringLiteral("Sans Serif")});
}

QString ErrorBoxTitle() { return QStringLiteral("Slotwise"); }
