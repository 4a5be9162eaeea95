/*
 * Lays out the distribution test's controls and turns their state into what a run needs. The
 * number boxes are editable, so Settings, SweepKeyCount and Limits hand their text to parsers
 * rather than using an index. Ticks take two routes: skipping duplicates, quadratic probing and
 * Robin Hood insertion are read once into the settings, while the output and comparison ticks go
 * to the atomic flags of DistributionControls. CopyTicks writes those flags as they stand and Bind
 * keeps them following later clicks. The load factors and secondary functions are filled in by
 * ChoicePanel::FillLists.
 */
#include "ui/DistributionGroup.h"

#include "perf/SweepRun.h"
#include "ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <utility>

using namespace controls;

namespace {

// Two ticks side by side, each as wide as its caption, Indent from the left.
QHBoxLayout *TickRow(QCheckBox *First, QCheckBox *Second, int Indent = 0) {
  // Made without a parent: the layout it is added to takes it over, and its ticks with it.
  auto *row = new QHBoxLayout;
  row->setContentsMargins(Indent, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(First);
  row->addWidget(Second);
  row->addStretch();
  return row;
}

}  // namespace


DistributionGroup::DistributionGroup(QWidget *Parent)
    : QGroupBox(controls::Text("Hash function distribution test"), Parent) {
  setObjectName(QStringLiteral("grpDistribution"));
  // A fixed height policy keeps the group at the height its content asks for; spare height goes to
  // the stretch at the end of the column.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto *dist = new QVBoxLayout(this);
  dist->setContentsMargins(8, 1, 8, 1);
  // Tight: the page's column is as tall as the page at the window's size.
  dist->setSpacing(0);
  // Editable, so a load factor outside the list can be typed.
  lstPerfMaxLoadFactor = ComboBox(this, "lstPerfMaxLoadFactor", true);
  FitWidth(lstPerfMaxLoadFactor, 71, 5);
  Label4 = Label(this, "Label4", "&Max load factor:");
  Label4->setBuddy(lstPerfMaxLoadFactor);
  btnStartDistributionTest = Button(this, "btnStartDistributionTest", "Start", 75, 25);
  // Labels beside their boxes: the column has no height to spare.
  auto *loadRow = new QHBoxLayout;
  loadRow->addWidget(Label4);
  loadRow->addWidget(lstPerfMaxLoadFactor);
  loadRow->addStretch();
  loadRow->addWidget(btnStartDistributionTest);
  dist->addLayout(loadRow);

  lstPerfSecondaryHashFunction = ComboBox(this, "lstPerfSecondaryHashFunction", false);
  // A least width of 0 leaves the width to the 21 characters of the longest caption named here.
  FitWidth(lstPerfSecondaryHashFunction, 0, 21);  // "None (Linear probing)"
  // Has to follow FitWidth, which sets a fixed horizontal policy; in the other order the box would
  // not stretch across the group. The same holds for lstMaxKeys.
  lstPerfSecondaryHashFunction->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  Label5 = Label(this, "Label5", "&Secondary hash function");
  Label5->setBuddy(lstPerfSecondaryHashFunction);
  dist->addWidget(Label5);
  dist->addWidget(lstPerfSecondaryHashFunction);
  chkPerfQuadraticProbing = CheckBox(this, "chkPerfQuadraticProbing", "Quadratic probing");
  chkPerfRobinHood = CheckBox(this, "chkPerfRobinHood", "Robin Hood insertion");
  // Ticks that belong together share a row: the column's height goes to the
  // quality test's group below.
  dist->addLayout(TickRow(chkPerfQuadraticProbing, chkPerfRobinHood));
  // Disabling the box does not change its selection, so the earlier choice is back when the tick
  // is cleared. SecondaryEntry reports that choice in either state.
  connect(chkPerfQuadraticProbing, &QCheckBox::toggled, this,
          [this](bool On) { lstPerfSecondaryHashFunction->setEnabled(!On); });

  ledtKeysFilename = Named(new QLineEdit(this), "ledtKeysFilename");
  ledtKeysFilenameLabel = Label(this, "ledtKeysFilenameLabel", "&File (containing keys)");
  ledtKeysFilenameLabel->setBuddy(ledtKeysFilename);
  btnLoadFile = Button(this, "btnLoadFile", "...", 27, 25);
  // Set on the button itself, so it wins over a font the page hands down later. The button grows
  // beyond 27 x 25 if the dots need it.
  btnLoadFile->setFont(SansFont(12));
  dist->addWidget(ledtKeysFilenameLabel);
  auto *fileRow = new QHBoxLayout;
  fileRow->setSpacing(2);
  fileRow->addWidget(ledtKeysFilename, 1);
  fileRow->addWidget(btnLoadFile);
  dist->addLayout(fileRow);

  lstMaxKeys = ComboBox(this, "lstMaxKeys", true);
  FitWidth(lstMaxKeys, 0, 10);
  lstMaxKeys->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Index 5 selects the last item, 10000000. Other counts can be typed and do not become items.
  AddItems(lstMaxKeys, {"100", "1000", "10000", "100000", "1000000", "10000000"}, 5);
  Label6 = Label(this, "Label6", "Max keys to &use");
  Label6->setBuddy(lstMaxKeys);
  // The sweep tests these keys at every load factor, so it sits by their count.
  btnSweepLoadFactors = Button(this, "btnSweepLoadFactors", "Sweep", 75, 25);
  auto *keysRow = new QHBoxLayout;
  keysRow->addWidget(Label6);
  keysRow->addWidget(lstMaxKeys, 1);
  keysRow->addWidget(btnSweepLoadFactors);
  dist->addLayout(keysRow);
  chkSkipDuplicates = CheckBox(this, "chkSkipDuplicates", "Skip duplicate keys");
  // Each tick as wide as its caption: a click beside it is not a click on it.

  chkDumpTable = CheckBox(this, "chkDumpTable", "Dump table (debugging)");
  chkShowDistributions = CheckBox(this, "chkShowDistributions", "Show distributions");
  chkIncludePercentages = CheckBox(this, "chkIncludePercentages", "Include percentages");
  chkShowProbeNumber = CheckBox(this, "chkShowProbeNumber", "Show probe number");
  // Both start disabled, like the unticked box they are indented under. Disabling does not untick:
  // isChecked, and so CopyTicks, still reports their state.
  chkIncludePercentages->setEnabled(false);
  chkShowProbeNumber->setEnabled(false);
  dist->addLayout(TickRow(chkSkipDuplicates, chkDumpTable));
  dist->addWidget(chkShowDistributions, 0, Qt::AlignLeft);
  // The indent of 16 pixels shows that these two belong to the tick above them.
  dist->addLayout(TickRow(chkIncludePercentages, chkShowProbeNumber, 16));
  chkCompareUniform = CheckBox(this, "chkCompareUniform", "Compare with an ideal hash function");
  dist->addWidget(chkCompareUniform, 0, Qt::AlignLeft);
  chkCompareChaining = CheckBox(this, "chkCompareChaining", "Compare with separate chaining");
  dist->addWidget(chkCompareChaining, 0, Qt::AlignLeft);
  dist->addStretch();
}

DistributionSettings DistributionGroup::Settings(std::size_t LoadedKeyCount) const {
  // With duplicates skipped the run sizes its table for the distinct keys it
  // finds; there are no more of them than keys, so these checks hold for it.
  DistributionSettings settings =
      ParseDistributionSettings(lstMaxKeys->currentText().toStdString(),
                                lstPerfMaxLoadFactor->currentText().toStdString(), LoadedKeyCount);
  // The parser sees only the two texts and the key count, so the ticks are added to its result.
  // They are a snapshot: a later click does not change settings already handed out.
  settings.SkipDuplicates = chkSkipDuplicates->isChecked();
  settings.Quadratic = QuadraticTicked();
  settings.RobinHood = RobinHoodTicked();
  return settings;
}

std::uint32_t DistributionGroup::SweepKeyCount(std::size_t LoadedKeyCount) const {
  // No load factor goes in, as the sweep runs through load factors of its own; the box's text
  // plays no part here.
  return ParseSweepKeyCount(lstMaxKeys->currentText().toStdString(), LoadedKeyCount);
}

bool DistributionGroup::QuadraticTicked() const { return chkPerfQuadraticProbing->isChecked(); }
bool DistributionGroup::RobinHoodTicked() const { return chkPerfRobinHood->isChecked(); }

// Unlike Settings this needs no key count, only the two texts.
DistributionLimits DistributionGroup::Limits() const {
  return ParseDistributionLimits(lstMaxKeys->currentText().toStdString(),
                                 lstPerfMaxLoadFactor->currentText().toStdString());
}

// A box with nothing selected has index -1, which becomes entry 0, the first item. Otherwise the
// row is the catalogue index, as FillLists adds the entries from 0 on.
std::size_t DistributionGroup::SecondaryEntry() const {
  return static_cast<std::size_t>(std::max(lstPerfSecondaryHashFunction->currentIndex(), 0));
}

// toggled fires on changes only, so Bind does not set the flags to the present ticks; CopyTicks
// does that. The connections hold plain pointers into Controls, which must therefore outlive this
// group. Calling Bind again adds a second set of connections and leaves the first in place.
void DistributionGroup::Bind(DistributionControls &Controls) {
  const std::pair<QCheckBox *, std::atomic<bool> *> boxes[] = {
      {chkShowDistributions, &Controls.ShowDistributions},
      {chkShowProbeNumber, &Controls.ShowProbeNumbers},
      {chkIncludePercentages, &Controls.IncludePercentages},
      {chkDumpTable, &Controls.DumpTable},
      {chkCompareUniform, &Controls.CompareUniform},
      {chkCompareChaining, &Controls.CompareChaining}};
  // The lambda copies the flag's pointer, since the array is gone when Bind returns. The explicit
  // flag = flag is needed because C++17 does not let a lambda capture a structured binding
  // directly.
  for (const auto &[box, flag] : boxes)
    connect(box, &QCheckBox::toggled, this, [flag = flag](bool On) { *flag = On; });
}

// Covers the same six flags as Bind; a new tick has to be added to both, or it would either miss
// its starting state or ignore later clicks. The flags are stored one by one, so a thread reading
// meanwhile can see some new and some old.
void DistributionGroup::CopyTicks(DistributionControls &Controls) const {
  Controls.ShowDistributions = chkShowDistributions->isChecked();
  Controls.ShowProbeNumbers = chkShowProbeNumber->isChecked();
  Controls.IncludePercentages = chkIncludePercentages->isChecked();
  Controls.DumpTable = chkDumpTable->isChecked();
  Controls.CompareUniform = chkCompareUniform->isChecked();
  Controls.CompareChaining = chkCompareChaining->isChecked();
}
