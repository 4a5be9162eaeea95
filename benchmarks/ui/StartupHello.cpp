// The yardstick of bench_StartupBench: a bare Qt Widgets window (a main
// window with a label) shown and settled as the program's own start-up does
// it, then quit. Built with the same compiler, flags and Qt as the program.
// Tells its processor time once the window has appeared, then how much of
// that its paint events took (StartupReport.h).

#include "benchmarks/ui/StartupReport.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

int main(int argc, char **argv) {
  PaintTimed<QApplication> app(argc, argv);
  QMainWindow window;
  window.setCentralWidget(new QLabel(QStringLiteral("Hello"), &window));
  window.resize(1000, 750);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  QApplication::processEvents();
  ReportProcessorTime();  // appeared
  ReportSeconds(app.PaintSeconds());
  return 0;
}
