#include "ui/SpeedGroup.h"

#include "ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace controls;

SpeedGroup::SpeedGroup(QWidget *Parent)
    : QGroupBox(controls::Text("Hash function performance test"), Parent) {
  setObjectName(QStringLiteral("grpPerformance"));
  // This group and the next gave the function list above the eleven pixels it
  // needs to show every function without scrolling: they are no taller than
  // their fonts need.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto *speed = new QGridLayout(this);
  // Narrow side margins: the detail's tick and its caption fit beside Start.
  speed->setContentsMargins(4, 2, 4, 3);
  speed->setHorizontalSpacing(8);
  speed->setVerticalSpacing(1);
  lstKeyLength = ComboBox(this, "lstKeyLength", true);
  AddItems(lstKeyLength,
           {"8", "16", "32", "64", "128", "256", "512", "1024", "2048", "4096", "8192", "16384",
            "32768"},
           5);
  FitWidth(lstKeyLength, 0, 5);
  lstIterations = ComboBox(this, "lstIterations", true);
  FitWidth(lstIterations, 0, 8);
  AddItems(lstIterations, {"1000", "10000", "100000", "1000000", "10000000"}, 2);
  Label2 = Label(this, "Label2", "&Key length");
  Label2->setBuddy(lstKeyLength);
  Label3 = Label(this, "Label3", "&Iterations");
  Label3->setBuddy(lstIterations);
  btnStartPerformanceTest = Button(this, "btnStartPerformanceTest", "Start", 75, 25);
  speed->addWidget(Label2, 0, 0);
  speed->addWidget(Label3, 0, 1);
  speed->addWidget(lstKeyLength, 1, 0);
  speed->addWidget(lstIterations, 1, 1);
  // The detail's tick and the sweep's button share the row of Start: the
  // page's left column has little height to spare.
  chkDetailedTiming = CheckBox(this, "chkDetailedTiming", "Detailed timing");
  btnSweepKeyLengths = Button(this, "btnSweepKeyLengths", "Sweep key lengths", 110, 25);
  auto *startRow = new QHBoxLayout;
  startRow->setSpacing(0);
  startRow->addWidget(chkDetailedTiming);
  startRow->addStretch();
  startRow->addWidget(btnStartPerformanceTest);
  startRow->addSpacing(4);
  startRow->addWidget(btnSweepKeyLengths);
  speed->addLayout(startRow, 2, 0, 1, 2);
}

SpeedSettings SpeedGroup::Settings() const {
  SpeedSettings settings = ParseSpeedSettings(lstKeyLength->currentText().toStdString(),
                                              lstIterations->currentText().toStdString());
  settings.DetailedTiming = chkDetailedTiming->isChecked();
  return settings;
}
