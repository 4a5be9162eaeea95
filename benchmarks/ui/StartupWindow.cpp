// The program's start-up for bench_StartupBench: main() as app/main.cpp has
// it, up to the window shown with its first activation done; then on until
// the pages behind the other tabs have been built, as they are soon after,
// then quit. Tells its processor time at both points, and after the first
// how much of it its paint events took (StartupReport.h).

#include "benchmarks/ui/StartupReport.h"

#include "ui/OAHashTableMain.h"
#include "ui/SlotwiseApplication.h"

#include <QTest>

int main(int argc, char **argv) {
  RegisterFontSubstitutions();
  PaintTimed<SlotwiseApplication> app(argc, argv);
  TOAHashMain window;
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  QApplication::processEvents();  // the queued first activation
  ReportProcessorTime();          // appeared
  ReportSeconds(app.PaintSeconds());
  // The last page built.
  if (!QTest::qWaitFor([&] { return window.findChild<QWidget *>("mmoProbeCounts") != nullptr; }))
    return 1;
  ReportProcessorTime();
  return 0;
}
