// The program's start-up for bench_StartupBench: main() as app/main.cpp has
// it, up to the window shown with its first activation done, then quit.

#include "ui/OAHashTableMain.h"
#include "ui/SlotwiseApplication.h"

#include <QTest>

int main(int argc, char **argv) {
  RegisterFontSubstitutions();
  SlotwiseApplication app(argc, argv);
  TOAHashMain window;
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  QApplication::processEvents();  // the queued first activation
  return 0;
}
