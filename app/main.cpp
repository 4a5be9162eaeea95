// Start-up: the application object, the window, the event loop.

#include "OAHashTableMain.h"
#include "SlotwiseApplication.h"

int main(int argc, char *argv[]) {
  RegisterFontSubstitutions();
  SlotwiseApplication app(argc, argv);
  try {
    TOAHashMain window;
    window.show();
    app.exec();
  } catch (...) {
    // Creation of the window or the loop itself failed: report and end.
    SlotwiseApplication::ReportCurrentException();
  }
  return 0;
}
