/*
 * Builds the controls of the quality test and turns what they show back into values on demand. The
 * constructor fills lstKeySet from KeySets in table order, and Set relies on that order when it
 * uses the row number as an index into the same table. Samples passes the typed text to the
 * parser. Nothing is cached, so both give the state of the controls at the moment of the call.
 */
#include "ui/QualityGroup.h"

#include "ui/Controls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

using namespace controls;

QualityGroup::QualityGroup(QWidget *Parent)
    : QGroupBox(controls::Text("Hash function quality test"), Parent) {
  setObjectName(QStringLiteral("grpQuality"));
  // No taller than its fonts need, as the groups above it.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto *grid = new QGridLayout(this);
  grid->setContentsMargins(8, 1, 8, 3);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(1);
  lstKeySet = ComboBox(this, "lstKeySet", false);
  for (const KeySetInfo &set : KeySets) lstKeySet->addItem(controls::Text(set.Name));
  lstKeySet->setCurrentIndex(1);  // "Numbers": the test runs without a file
  FitWidth(lstKeySet, 0, 12);
  lstKeySet->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  lblKeySet = Label(this, "lblKeySet", "Ke&y set:");
  lblKeySet->setBuddy(lstKeySet);
  lstSamples = ComboBox(this, "lstSamples", true);
  AddItems(lstSamples, {"1000", "10000", "100000"}, 1);
  FitWidth(lstSamples, 0, 7);
  lstSamples->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  lblSamples = Label(this, "lblSamples", "&Avalanche samples:");
  lblSamples->setBuddy(lstSamples);
  btnStartQualityTest = Button(this, "btnStartQualityTest", "Start", 75, 25);
  // Captions over their boxes, as the speed test's: one row of boxes.
  grid->addWidget(lblKeySet, 0, 0);
  grid->addWidget(lblSamples, 0, 1);
  grid->addWidget(lstKeySet, 1, 0);
  grid->addWidget(lstSamples, 1, 1);
  grid->addWidget(btnStartQualityTest, 1, 2);
  // Spare width goes 3 to 2 to the two boxes; the button's column has no stretch and keeps its
  // width.
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);
}

// A box with nothing chosen reports index -1, which the clamp turns into 0, the first key set, so
// the table is never indexed out of range.
KeySet QualityGroup::Set() const {
  const auto index =
      static_cast<std::size_t>(std::clamp(lstKeySet->currentIndex(), 0,
                                          static_cast<int>(KeySets.size()) - 1));
  return KeySets[index].Set;
}

std::uint32_t QualityGroup::Samples() const {
  return ParseAvalancheSamples(lstSamples->currentText().toStdString());
}
