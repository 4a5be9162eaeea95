// slotwise_shots: pictures of the window to look at, one PNG per state.
//
//   slotwise_shots FOLDER [SCENE...]
//
// Runs every scene, or those named, each on a fresh window; scripts/shots.sh
// builds it and runs it without a display.

#include "tools/shots/ShotSupport.h"

#include "ui/SlotwiseApplication.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>

namespace {

// One row of the table below: the word typed on the command line and the function it runs.
struct Scene {
  const char *Name;
  void (*Run)(shots::Shot &);
};

// Scenes run in the order of this table, whatever order the command line gives, and a name given
// twice still runs once.
constexpr std::array Scenes = {
    Scene{"pages", shots::PagesScene},
    Scene{"table", shots::TableScene},
    Scene{"slotmap", shots::SlotMapScene},
    Scene{"modern", shots::ModernScene},
    Scene{"explanations", shots::ExplanationsScene},
    Scene{"performance", shots::PerformanceScene},
    Scene{"charts", shots::ChartsScene},
    Scene{"quality", shots::QualityScene},
    Scene{"detailed", shots::DetailedRunScene},
    Scene{"plainspeed", shots::PlainSpeedScene},
    Scene{"sweep", shots::SweepScene},
    Scene{"probing", shots::ProbingScene},
    Scene{"dark", shots::DarkScene},
    Scene{"homework", shots::HomeworkScene},
    Scene{"fit", shots::FitScene},
    Scene{"steps", shots::StepsScene},
    Scene{"fill", shots::FillScene},
};

// argv[1] is the folder, so scene names start at index 2; an argc of 2 means no names were given
// and every scene is wanted.
bool Wanted(const Scene &S, int argc, char **argv) {
  if (argc <= 2) return true;
  for (int i = 2; i < argc; ++i)
    if (std::strcmp(argv[i], S.Name) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [SCENE...]\nscenes:", argv[0]);
    for (const Scene &s : Scenes) std::fprintf(stderr, " %s", s.Name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  // Every name is checked before the application or the folder is made, so a mistyped one ends
  // with code 2 and no scene run.
  for (int i = 2; i < argc; ++i)
    if (std::none_of(Scenes.begin(), Scenes.end(),
                     [&](const Scene &s) { return std::strcmp(argv[i], s.Name) == 0; })) {
      std::fprintf(stderr, "no scene %s\n", argv[i]);
      return 2;
    }

  RegisterFontSubstitutions();
  SlotwiseApplication app(argc, argv);
  const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
    return 1;
  }
  shots::ShotDialogs answers;
  SetAppDialogs(&answers);
  int failed = 0;
  for (const Scene &scene : Scenes) {
    if (!Wanted(scene, argc, argv)) continue;
    std::fprintf(stderr, "%s\n", scene.Name);
    // The window is built inside the try as well, since Shot's constructor throws too. A failed
    // scene is counted and the next one starts on its own window.
    try {
      shots::Shot shot(folder, answers);
      scene.Run(shot);
    } catch (const std::exception &e) {
      std::fprintf(stderr, "%s: %s\n", scene.Name, e.what());
      ++failed;
    }
  }
  // The pointer is withdrawn while answers, a local of main, still exists.
  SetAppDialogs(nullptr);
  return failed == 0 ? 0 : 1;
}
