/*
 * Splits a bare Qt window's start-up into phases by reading process-wide processor time between
 * steps, then prints each phase in milliseconds.
 */
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <ctime>
#include <cstdio>
static double cpu(){timespec t; clock_gettime(CLOCK_PROCESS_CPUTIME_ID,&t); return static_cast<double>(t.tv_sec)+static_cast<double>(t.tv_nsec)*1e-9;}
int main(int argc, char **argv) {
  // The clock counts from process start, so this reading alone is the pre-main figure.
  double t0=cpu();
  QApplication app(argc, argv);
  double t1=cpu();
  QMainWindow window;
  window.setCentralWidget(new QLabel(QStringLiteral("Hello"), &window));
  window.resize(1000, 750);
  double t2=cpu();
  window.show();
  double t3=cpu();
  // Time asleep here adds nothing to the expose figure; a timeout exits with nothing printed.
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  double t4=cpu();
  QApplication::processEvents();
  double t5=cpu();
  std::printf("pre-main %.1f app %.1f ctor %.1f show %.1f expose %.1f events %.1f\n", t0*1e3,(t1-t0)*1e3,(t2-t1)*1e3,(t3-t2)*1e3,(t4-t3)*1e3,(t5-t4)*1e3);
  return 0;
}
