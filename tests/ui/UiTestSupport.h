#pragma once
// Shared set-up of the window tests: one application object for the whole test
// program (created before the first test, offscreen under ctest) and a fake
// of the window's dialogs that records instead of blocking.

#include "OAHashTableMain.h"

#include "Dialogs.h"
#include "SlotwiseApplication.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class SlotwiseAppEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    RegisterFontSubstitutions();
    static int argc = 1;
    static char name[] = "slotwise_ui_test";
    static char *argv[] = {name, nullptr};
    App = std::make_unique<SlotwiseApplication>(argc, argv);
  }
  void TearDown() override { App.reset(); }

 private:
  std::unique_ptr<SlotwiseApplication> App;
};

inline testing::Environment *const SlotwiseAppEnvironmentInstance =
    testing::AddGlobalTestEnvironment(new SlotwiseAppEnvironment);

// The window's control of that objectName and kind; a missing one fails the test.
template <typename W = QWidget>
W *Find(TOAHashMain &window, const char *name) {
  auto *widget = window.findChild<W *>(QLatin1String(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

// Records every box; answers the file and font dialogs as told.
class FakeDialogs : public Dialogs {
 public:
  struct Error {
    QString Title;
    QString Text;
  };
  std::vector<Error> Errors;
  QString FileAnswer;          // empty: the user cancels
  bool FontConfirmed = false;  // false: the user cancels
  QFont FontAnswer;            // chosen when confirmed
  int FileRequests = 0;
  int FontRequests = 0;

  void ShowError(QWidget *, const QString &title, const QString &text) override {
    Errors.push_back({title, text});
  }
  QString GetOpenFileName(QWidget *) override {
    ++FileRequests;
    return FileAnswer;
  }
  bool GetFont(QWidget *, QFont &font) override {
    ++FontRequests;
    if (!FontConfirmed) {
      font = FontAnswer;  // a cancelled dialog may have changed its choices
      return false;
    }
    font = FontAnswer;
    return true;
  }
};

// Installs a FakeDialogs for the lifetime of the fixture.
class WithFakeDialogs : public testing::Test {
 protected:
  WithFakeDialogs() { SetAppDialogs(&Fake); }
  ~WithFakeDialogs() override { SetAppDialogs(nullptr); }
  FakeDialogs Fake;
};
