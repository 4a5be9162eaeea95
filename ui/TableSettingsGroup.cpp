/*
 * Builds the settings controls into a panel and column that the caller owns, and reports the
 * user's choices as text, list positions and ticks. The constructor makes and wires the controls
 * but leaves the lists empty; FillLists then adds the items and start selections, so it has to run
 * before a position means anything. Edits to the table's settings end in the Changed signal, and a
 * reader then asks the getters for current values. The two formula texts are kept apart from the
 * lists: the editor writes them on acceptance, and the formula getters return them only while the
 * formula entry is selected.
 */
#include "ui/TableSettingsGroup.h"

#include "core/HashFunctions.h"
#include "core/Primes.h"
#include "core/TableSize.h"
#include "ui/Controls.h"
#include "ui/FormulaEditor.h"
#include "ui/FunctionLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace controls;

namespace {

// Start selections of the function lists: "Simple" and "None (Linear probing)".
constexpr int PrimaryStartIndex = 2;
constexpr int SecondaryStartIndex = 0;

// toStdString encodes as UTF-8, so a typed character outside ASCII becomes several bytes.
std::string Bytes(const QString &Text) { return Text.toStdString(); }

}  // namespace

// The group is a child of Panel, so Qt deletes it along with the panel. Controls join Column in
// the order they are made here, which is their order on screen.
TableSettingsGroup::TableSettingsGroup(QWidget &Panel, QVBoxLayout &Column) : QObject(&Panel) {
  QWidget *panel = &Panel;
  auto *sizes = new QGridLayout;
  sizes->setContentsMargins(0, 0, 0, 0);
  sizes->setHorizontalSpacing(4);
  sizes->setVerticalSpacing(4);
  // The label and box parameters are references to pointers, so each call fills two members. The
  // buddy link makes the letter after & in the text a shortcut that moves the focus to the box.
  auto settingRow = [&](int row, QLabel *&label, const char *labelName, const char *text,
                        QComboBox *&box, const char *boxName) {
    box = ComboBox(panel, boxName, true);
    FitWidth(box, 73, 5);
    label = Label(panel, labelName, text);
    label->setBuddy(box);
    sizes->addWidget(label, row, 0);
    sizes->addWidget(box, row, 1, Qt::AlignRight);
  };
  settingRow(0, lblInitialTableSize, "lblInitialTableSize",
             "&Initial table size:", lstInitialTableSize, "lstInitialTableSize");
  settingRow(1, lblMaxLoadFactor, "lblMaxLoadFactor", "Max load &factor:", lstMaxLoadFactor,
             "lstMaxLoadFactor");
  settingRow(2, lblGrowthFactor, "lblGrowthFactor", "Gro&wth factor:", lstGrowthFactor,
             "lstGrowthFactor");
  Column.addLayout(sizes);

  grpDeletionPolicy = Named(new QGroupBox(Text("Deletion Policy"), panel), "grpDeletionPolicy");
  auto *policy = new QHBoxLayout(grpDeletionPolicy);
  policy->setContentsMargins(8, 2, 8, 4);
  radMark = Named(new QRadioButton(Text("Mark"), grpDeletionPolicy), "radMark");
  radPack = Named(new QRadioButton(Text("Pack"), grpDeletionPolicy), "radPack");
  // Set before the signals are connected, so the start choice raises no Changed.
  radPack->setChecked(true);
  policy->addWidget(radMark);
  policy->addWidget(radPack);
  Column.addWidget(grpDeletionPolicy);

  // Unlike the rows above, the label stands over its box, and the box may grow with the column's
  // width.
  auto functionChoice = [&](QLabel *&label, const char *labelName, const char *text,
                            QComboBox *&box, const char *boxName) {
    label = Label(panel, labelName, text);
    box = ComboBox(panel, boxName, false);
    FitWidth(box, ControlWidth, 21);  // "None (Linear probing)"
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    label->setBuddy(box);
    Column.addWidget(label);
    Column.addWidget(box);
  };
  functionChoice(lblPrimaryHashFunction, "lblPrimaryHashFunction", "&Primary hash function",
                 lstPrimaryHashFunction, "lstPrimaryHashFunction");
  functionChoice(lblSecondaryHashFunction, "lblSecondaryHashFunction", "&Secondary hash function",
                 lstSecondaryHashFunction, "lstSecondaryHashFunction");
  // Not among the boxes wired to Changed below: ticking it alters what the lists offer, not a
  // setting of the table. Changed follows only if a list's selection moves.
  chkFormulaFunctions = CheckBox(panel, "chkFormulaFunctions", "Formula functions");
  Column.addWidget(chkFormulaFunctions, 0, Qt::AlignLeft);

  chkQuadraticProbing = CheckBox(panel, "chkQuadraticProbing", "Quadratic probing");
  Column.addWidget(chkQuadraticProbing);
  chkRobinHood = CheckBox(panel, "chkRobinHood", "Robin Hood insertion");
  Column.addWidget(chkRobinHood);
  // Connected ahead of Changed because Qt calls slots in connection order: by the time the page
  // hears Changed, the secondary list is already on or off as it should be.
  connect(chkQuadraticProbing, &QCheckBox::toggled, this, [this] { ApplyQuadraticLock(); });
  for (QCheckBox *box : {chkQuadraticProbing, chkRobinHood})
    connect(box, &QCheckBox::toggled, this, &TableSettingsGroup::Changed);

  // These lists are watched by text, not index, because a typed value can change without any item
  // being selected.
  for (QComboBox *box : {lstInitialTableSize, lstMaxLoadFactor, lstGrowthFactor})
    connect(box, &QComboBox::currentTextChanged, this, &TableSettingsGroup::Changed);
  for (QComboBox *box : {lstPrimaryHashFunction, lstSecondaryHashFunction})
    connect(box, &QComboBox::currentIndexChanged, this, &TableSettingsGroup::Changed);
  // The two buttons share a parent and so exclude each other. Each switch toggles radPack once,
  // and connecting radMark as well would emit Changed twice.
  connect(radPack, &QRadioButton::toggled, this, &TableSettingsGroup::Changed);
  // Chosen by the user, not set by the program: the editor opens.
  connect(lstPrimaryHashFunction, &QComboBox::activated, this, [this](int Index) {
    // Qt sends activated even when the current entry is picked again, so a formula already in use
    // can be reopened this way.
    if (functionlists::IsFormulaEntry(*lstPrimaryHashFunction, Index))
      EditFormula(FormulaRole::Primary);
  });
  connect(lstSecondaryHashFunction, &QComboBox::activated, this, [this](int Index) {
    if (functionlists::IsFormulaEntry(*lstSecondaryHashFunction, Index))
      EditFormula(FormulaRole::Secondary);
  });
}

// Takes the tick from the box itself, so it is to be called after the box has toggled.
void TableSettingsGroup::ShowFormulaEntries() {
  const bool On = chkFormulaFunctions->isChecked();
  functionlists::ShowFormulaEntry(*lstPrimaryHashFunction, On, PrimaryStartIndex);
  functionlists::ShowFormulaEntry(*lstSecondaryHashFunction, On, SecondaryStartIndex);
}

// Any exception from reading, checking or rounding the size ends in 11, so a half-typed size
// cannot stop the editor from opening.
std::uint32_t TableSettingsGroup::ExampleSize() const {
  try {
    return GetClosestPrime(TypedTableSize(InitialSizeText()).Checked());
  } catch (...) {
    return 11;  // a size box still being typed: any prime shows the idea
  }
}

// At most one editor is kept: an open one is closed first, without accepting its text. open()
// returns at once, so the result arrives later through accepted.
void TableSettingsGroup::EditFormula(FormulaRole Role) {
  if (Editor) Editor->close();
  const bool primary = Role == FormulaRole::Primary;
  QWidget *parent = lstPrimaryHashFunction->window();
  // The editor starts from the list's last accepted formula. Without a key source from
  // SetExampleKey the example key is 31.
  auto *editor = new FormulaEditor(parent, Role, primary ? PrimaryFormulaText : SecondaryFormulaText,
                                   ExampleKey ? ExampleKey() : 31, ExampleSize());
  editor->setAttribute(Qt::WA_DeleteOnClose);
  // The captures are copies because this function has returned by the time the dialog is accepted.
  // The editor pointer is good here, as the editor itself is the sender.
  connect(editor, &QDialog::accepted, this, [this, editor, primary] {
    (primary ? PrimaryFormulaText : SecondaryFormulaText) = editor->FormulaText();
    QComboBox *box = primary ? lstPrimaryHashFunction : lstSecondaryHashFunction;
    // Relies on the formula entry being the last item of its list.
    box->setItemData(box->count() - 1, editor->FormulaText(), Qt::ToolTipRole);
    // Needed explicitly: a new formula leaves the list's index where it was, so the list sends no
    // signal of its own.
    emit Changed();
  });
  Editor = editor;
  editor->open();
}

// Editor is a QPointer, so this turns null by itself once the closed dialog has been deleted.
QWidget *TableSettingsGroup::FormulaEditorShown() const { return Editor.data(); }

// An empty optional means that a listed function is selected, not that the formula text is blank.
std::optional<std::string> TableSettingsGroup::PrimaryFormula() const {
  if (!functionlists::IsFormulaEntry(*lstPrimaryHashFunction, lstPrimaryHashFunction->currentIndex()))
    return std::nullopt;
  return PrimaryFormulaText.toStdString();
}

std::optional<std::string> TableSettingsGroup::SecondaryFormula() const {
  if (!functionlists::IsFormulaEntry(*lstSecondaryHashFunction,
                                     lstSecondaryHashFunction->currentIndex()))
    return std::nullopt;
  return SecondaryFormulaText.toStdString();
}

// The lists are already wired, so filling them emits Changed along the way.
void TableSettingsGroup::FillLists() {
  for (std::size_t i = 0; i < ClassicCatalogueSize; ++i) {
    const QString name = Text(HashCatalogue[i].Name);
    lstSecondaryHashFunction->addItem(name);
    // The primary list skips the first catalogue entries, so its classic position p stands for
    // HashCatalogue[FirstPrimaryEntry + p], while a secondary position is the catalogue index
    // itself. Start index 2 is thus HashCatalogue[FirstPrimaryEntry + 2].
    if (i >= FirstPrimaryEntry) lstPrimaryHashFunction->addItem(name);
  }
  lstPrimaryHashFunction->setCurrentIndex(PrimaryStartIndex);
  lstSecondaryHashFunction->setCurrentIndex(SecondaryStartIndex);
  functionlists::SetEntryTips(*lstPrimaryHashFunction, FirstPrimaryEntry, false);
  functionlists::SetEntryTips(*lstSecondaryHashFunction, 0, true);

  // The last argument of each call is the start selection counted from zero: item 0 is "5", item 7
  // of the load factors "0.750" and item 6 of the growth factors "2.00".
  AddItems(lstInitialTableSize,
           {"5", "7", "11", "13", "17", "47", "79", "101", "251", "503", "1009", "1657", "2027"},
           0);
  AddItems(lstMaxLoadFactor,
           {"0.100", "0.200", "0.250", "0.333", "0.400", "0.500", "0.667", "0.750", "0.800",
            "0.850", "0.900", "0.950"},
           7);
  AddItems(lstGrowthFactor, {"1.10", "1.25", "1.33", "1.50", "1.67", "1.75", "2.00", "3.00"}, 6);
}

// The offsets FirstPrimaryEntry and 0 must match those in FillLists, since they tie list positions
// to catalogue entries.
void TableSettingsGroup::ShowModernHashFunctions(bool On) {
  functionlists::ShowModernEntries(*lstPrimaryHashFunction, FirstPrimaryEntry, On,
                                   PrimaryStartIndex);
  functionlists::ShowModernEntries(*lstSecondaryHashFunction, 0, On, SecondaryStartIndex);
  functionlists::SetEntryTips(*lstSecondaryHashFunction, 0, true);
}

QStringList TableSettingsGroup::MaxLoadFactorItems() const {
  QStringList items;
  for (int i = 0; i < lstMaxLoadFactor->count(); ++i) items << lstMaxLoadFactor->itemText(i);
  return items;
}

// The text comes back as it stands in the box, even empty or half typed; checking it is left to
// the reader, as ExampleSize does.
std::string TableSettingsGroup::InitialSizeText() const {
  return Bytes(lstInitialTableSize->currentText());
}
std::string TableSettingsGroup::MaxLoadFactorText() const {
  return Bytes(lstMaxLoadFactor->currentText());
}
std::string TableSettingsGroup::GrowthFactorText() const {
  return Bytes(lstGrowthFactor->currentText());
}
// A position in the list, not in the catalogue; -1 while the list is empty.
int TableSettingsGroup::PrimaryPosition() const { return lstPrimaryHashFunction->currentIndex(); }
int TableSettingsGroup::SecondaryPosition() const {
  return lstSecondaryHashFunction->currentIndex();
}
bool TableSettingsGroup::PackSelected() const { return radPack->isChecked(); }
bool TableSettingsGroup::QuadraticTicked() const { return chkQuadraticProbing->isChecked(); }
bool TableSettingsGroup::RobinHoodTicked() const { return chkRobinHood->isChecked(); }

// Testing isEnabled as well keeps the list off when the whole panel is disabled. With the box
// enabled, unticked gives an enabled list and ticked a disabled one.
void TableSettingsGroup::ApplyQuadraticLock() {
  lstSecondaryHashFunction->setEnabled(chkQuadraticProbing->isEnabled() &&
                                       !chkQuadraticProbing->isChecked());
}
