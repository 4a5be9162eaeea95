// Start-up: the application object, the window, the event loop.

#include "ui/OAHashTableMain.h"
#include "ui/SlotwiseApplication.h"

int main(int argc, char *argv[]) {
  RegisterFontSubstitutions();
  SlotwiseApplication app(argc, argv);
  return app.Run([] { return std::make_unique<TOAHashMain>(); });
}
