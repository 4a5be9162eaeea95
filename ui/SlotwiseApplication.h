#pragma once
// The application object. Its notify() is the general error report: an
// exception that escapes any event handler is shown in an error box and the
// program goes on with the next event.

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class SlotwiseApplication : public QApplication {
 public:
  SlotwiseApplication(int &argc, char **argv);

  bool notify(QObject *receiver, QEvent *event) override;

  // Creates the main window, shows it and runs the event loop until it closes.
  // A failure of the creation or of the loop itself is shown in the error box
  // and ends the run. The program's exit status: always 0.
  int Run(const std::function<std::unique_ptr<QWidget>()> &createWindow);

  // Shows the message of the exception being handled (call inside a catch
  // block): the table's own error, a standard exception, or an empty text.
  static void ReportCurrentException();
};

// Where the window's fonts are missing, use a font of the same kind instead.
// Call before the first font is resolved.
void RegisterFontSubstitutions();

// Title of the general error box.
QString ErrorBoxTitle();
