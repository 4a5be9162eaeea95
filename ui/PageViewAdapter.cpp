#include "ui/PageViewAdapter.h"

#include "ui/Explanations.h"

#include "ui/Accessibility.h"
#include "ui/Dialogs.h"
#include "ui/Explanations.h"
#include "ui/MainToolBar.h"
#include "page/PageText.h"
#include "ui/ProbeWalk.h"
#include "ui/SlotListView.h"
#include "ui/SlotMapView.h"
#include "ui/StatisticsPanel.h"
#include "ui/TableSettingsGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QStatusBar>

#include <algorithm>
#include <climits>

namespace {

std::string Bytes(const QString &Text) { return Text.toStdString(); }
QString Shown(const std::string &Text) { return QString::fromStdString(Text); }

// Palette items show their key as text. A key the text does not give back
// exactly (not valid UTF-8, a leading byte-order mark) keeps its own bytes
// beside, so that it comes back from the palette unchanged.
constexpr int KeyRole = Qt::UserRole;

void KeepBytesUnlessShown(QListWidgetItem &Item, const QString &Text, const std::string &Key) {
  if (Bytes(Text) != Key)
    Item.setData(KeyRole, QByteArray(Key.data(), static_cast<qsizetype>(Key.size())));
}

QListWidgetItem *PaletteItem(const std::string &Key) {
  const QString text = Shown(Key);
  auto *item = new QListWidgetItem(text);
  KeepBytesUnlessShown(*item, text, Key);
  return item;
}

// The key an item stands for.
std::string KeyOf(const QListWidgetItem &Item) {
  const QVariant key = Item.data(KeyRole);
  if (key.isValid()) return key.toByteArray().toStdString();
  return Bytes(Item.text());
}

}  // namespace

std::string PageViewAdapter::InitialTableSizeText() { return W.Settings->InitialSizeText(); }
std::string PageViewAdapter::MaxLoadFactorText() { return W.Settings->MaxLoadFactorText(); }
std::string PageViewAdapter::GrowthFactorText() { return W.Settings->GrowthFactorText(); }
int PageViewAdapter::PrimaryHashPosition() { return W.Settings->PrimaryPosition(); }
int PageViewAdapter::SecondaryHashPosition() { return W.Settings->SecondaryPosition(); }
bool PageViewAdapter::PackSelected() { return W.Settings->PackSelected(); }
bool PageViewAdapter::QuadraticTicked() { return W.Settings->QuadraticTicked(); }
bool PageViewAdapter::RobinHoodTicked() { return W.Settings->RobinHoodTicked(); }
bool PageViewAdapter::HighlightKeyTicked() { return W.Tools->HighlightKey(); }
bool PageViewAdapter::SequentialKeysTicked() { return W.Tools->SequentialKeys(); }

void PageViewAdapter::EnableControls(PageControls Group, bool Enabled) {
  const explain::StateTipsBatch tips(*W.pnlLeft);
  switch (Group) {
    case PageControls::LeftPanel:
      for (QWidget *child : W.pnlLeft->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setEnabled(Enabled);
      W.Settings->ApplyQuadraticLock();
      break;
    case PageControls::CreateButton:
      W.btnCreateHashTable->setEnabled(Enabled);
      break;
    case PageControls::TableTools:
      W.Tools->EnableTableTools(Enabled);
      break;
    case PageControls::Deletion:
      W.Tools->EnableDeletion(Enabled);
      W.btnDeleteKey->setEnabled(Enabled);
      break;
  }
}

void PageViewAdapter::ShowStatistics(const StatisticsTexts &T) { W.pnlStatistics->Show(T); }

void PageViewAdapter::ShowExpectations(const ExpectationTexts &T) { W.pnlExpectations->Show(T); }

void PageViewAdapter::ShowIdealTip(const std::string &Tip) { W.pnlExpectations->ShowIdealTip(Tip); }

bool PageViewAdapter::KeepKeysTicked() { return W.chkKeepKeys->isChecked(); }
std::string PageViewAdapter::KeyListText() { return Bytes(W.edtKeyList->text()); }

std::optional<std::string> PageViewAdapter::PrimaryFormula() { return W.Settings->PrimaryFormula(); }
std::optional<std::string> PageViewAdapter::SecondaryFormula() {
  return W.Settings->SecondaryFormula();
}

// The probe path's tooltip: what it is, then the formulas the table hashes with.
void PageViewAdapter::ShowFormulaLegend(const std::string &Legend) {
  QString tip = W.lblProbePath->property("plainTip").toString();
  if (tip.isNull()) {
    tip = W.lblProbePath->toolTip();
    W.lblProbePath->setProperty("plainTip", tip);
  }
  if (!Legend.empty()) tip += QLatin1Char('\n') + QString::fromStdString(Legend);
  W.lblProbePath->setToolTip(tip);
}

// Every operation shows its path: a walk along the one before ends here, so
// that its final state is put back before the new one is shown.
void PageViewAdapter::ShowProbePath(const std::string &Text,
                                    const std::vector<std::uint32_t> &Slots) {
  W.Walk->Stop();
  W.lblProbePath->setText(Shown(Text));
  W.lstHashTable->SetFramedLines({Slots.begin(), Slots.end()});
  W.imgSlotMap->SetMarkedSlots(Slots);
}

void PageViewAdapter::SetLoadBar(std::uint32_t Maximum, std::uint32_t Position) {
  // The bar counts in int: sizes beyond it are scaled down together.
  std::uint64_t max = Maximum, pos = Position;
  while (max > static_cast<std::uint64_t>(INT_MAX)) {
    max /= 2;
    pos /= 2;
  }
  W.barLoadFactor->setRange(0, static_cast<int>(max));
  W.barLoadFactor->setValue(static_cast<int>(std::min(pos, max)));
}

void PageViewAdapter::SetKeyHashText(const std::string &Text) {
  W.lblKeyHash->setText(Shown(Text));
}

void PageViewAdapter::ShowOperation(const std::string &Text) {
  W.lblOperation->setText(Shown(Text));
  a11y::AnnounceName(*W.lblOperation);
}

void PageViewAdapter::ShowSettingsNote(const std::string &Text) {
  W.lblSettingsChanged->setText(Shown(Text));
  W.lblSettingsChanged->setVisible(!Text.empty());
}

std::string PageViewAdapter::KeyText() { return Bytes(W.edtAddDeleteKey->text()); }
void PageViewAdapter::SetKeyText(const std::string &Text) {
  W.edtAddDeleteKey->setText(Shown(Text));
}

void PageViewAdapter::ResetListing() { W.lstHashTable->ResetLines(); }

std::vector<std::size_t> PageViewAdapter::SelectedLines() {
  const std::vector<int> lines = W.lstHashTable->SelectedLines();
  return {lines.begin(), lines.end()};
}

std::optional<std::size_t> PageViewAdapter::CurrentLine() {
  const int line = W.lstHashTable->CurrentLine();
  if (line < 0) return std::nullopt;
  return static_cast<std::size_t>(line);
}

void PageViewAdapter::HighlightLine(std::size_t Line) {
  if (Line > static_cast<std::size_t>(INT_MAX)) return;
  const int line = static_cast<int>(Line);
  W.lstHashTable->SelectLine(line);
  W.lstHashTable->SetCurrentLine(line);
  W.lstHashTable->ScrollToLine(line);
}

void PageViewAdapter::GoToLine(std::size_t Line) {
  if (Line > static_cast<std::size_t>(INT_MAX)) return;
  const int line = static_cast<int>(Line);
  W.lstHashTable->SetCurrentLine(line);
  W.lstHashTable->ScrollToLine(line);
}

MapBand PageViewAdapter::SlotMapBand() { return {W.imgSlotMap->width(), W.imgSlotMap->height()}; }

void PageViewAdapter::ShowSlotMap(const page::SlotMap &Map) { W.imgSlotMap->ShowMap(Map); }

void PageViewAdapter::ShowSlotMapCells(const page::SlotMap &Map,
                                       const std::vector<std::uint32_t> &Cells) {
  W.imgSlotMap->ShowCells(Map, Cells);
}

std::string PageViewAdapter::FillLoadText() { return Bytes(W.lstFillLoad->currentText()); }

bool PageViewAdapter::AnimateProbesTicked() { return W.chkAnimateProbes->isChecked(); }

void PageViewAdapter::AnimateProbePath(const std::vector<std::uint32_t> &Slots) {
  W.Walk->Start(Slots);
}

bool PageViewAdapter::StepThroughTicked() { return W.chkStepThrough->isChecked(); }

// The pane's text is set only when the operation's pseudocode changes, so that
// stepping does not reset its scroll position.
void PageViewAdapter::ShowStep(const StepShown &Step) {
  W.lblStep->setText(Shown(Step.Caption));
  QString code;
  for (const std::string &line : Step.Code) {
    if (!code.isEmpty()) code += QLatin1Char('\n');
    code += Shown(line);
  }
  QPlainTextEdit *pane = W.txtPseudocode;
  if (pane->toPlainText() != code) pane->setPlainText(code);
  QList<QTextEdit::ExtraSelection> marks;
  if (Step.Line > 0) {
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(pane->document()->findBlockByNumber(Step.Line - 1));
    mark.format.setBackground(pane->palette().color(QPalette::Active, QPalette::Highlight));
    mark.format.setForeground(pane->palette().color(QPalette::Active, QPalette::HighlightedText));
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    marks << mark;
    QTextCursor at(pane->document()->findBlockByNumber(Step.Line - 1));
    pane->setTextCursor(at);
    pane->ensureCursorVisible();
  }
  pane->setExtraSelections(marks);
  pane->setProperty("currentLine", Step.Line);
  W.btnStepBack->setEnabled(Step.CanBack);
  W.btnStepForward->setEnabled(Step.CanForward);
  W.btnStepEnd->setEnabled(Step.CanForward);
  if (Step.Caption.empty()) return;
  W.lstHashTable->SetFramedLines({Step.Path.begin(), Step.Path.end()});
  if (Step.Slot) W.lstHashTable->ScrollToLine(static_cast<int>(*Step.Slot));
  W.imgSlotMap->SetCurrentSlot(Step.Slot ? static_cast<int>(*Step.Slot) : -1);
}

void PageViewAdapter::PlaySteps() {
  if (W.PlayRecordedSteps) W.PlayRecordedSteps();
}

std::size_t PageViewAdapter::PaletteCount() { return static_cast<std::size_t>(W.lstKeys->count()); }

std::string PageViewAdapter::PaletteText(std::size_t Position) {
  const QListWidgetItem *item = W.lstKeys->item(static_cast<int>(Position));
  if (item == nullptr) return {};
  return KeyOf(*item);
}

std::vector<std::size_t> PageViewAdapter::PaletteSelection() {
  std::vector<std::size_t> rows;
  for (const QModelIndex &index : W.lstKeys->selectionModel()->selectedIndexes())
    rows.push_back(static_cast<std::size_t>(index.row()));
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::optional<std::size_t> PageViewAdapter::PaletteCurrent() {
  const int row = W.lstKeys->currentRow();
  if (row < 0) return std::nullopt;
  return static_cast<std::size_t>(row);
}

namespace {

// The palette as filling it with Keys, then selecting the first alone, leaves
// it: those keys in order, the first key alone selected and current, the list
// at its top. Filling it again would change nothing anyone can see, and a
// thousand items cost a millisecond and more.
bool HoldsFreshly(const QListWidget &Palette, const std::vector<std::string> &Keys) {
  if (Palette.count() != static_cast<int>(Keys.size())) return false;
  if (!Keys.empty()) {
    const QModelIndexList selected = Palette.selectionModel()->selectedIndexes();
    if (Palette.currentRow() != 0 || selected.size() != 1 || selected.front().row() != 0)
      return false;
  }
  if (Palette.verticalScrollBar()->value() != 0 || Palette.horizontalScrollBar()->value() != 0)
    return false;
  for (std::size_t i = 0; i < Keys.size(); ++i) {
    const QListWidgetItem *item = Palette.item(static_cast<int>(i));
    const std::string &key = Keys[i];
    if (item->text() != Shown(key) || KeyOf(*item) != key) return false;
  }
  return true;
}

}  // namespace

void PageViewAdapter::SetPalette(const std::vector<std::string> &Keys) {
  if (HoldsFreshly(*W.lstKeys, Keys)) return;
  W.lstKeys->clear();
  // Already in order: sorting stays off while they go in, instead of per item.
  const bool sorted = W.lstKeys->isSortingEnabled();
  W.lstKeys->setSortingEnabled(false);
  // In one insertion: a thousand rows one by one cost a millisecond.
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(Keys.size()));
  for (const std::string &key : Keys) texts.append(Shown(key));
  W.lstKeys->addItems(texts);
  for (std::size_t i = 0; i < Keys.size(); ++i) {
    const int row = static_cast<int>(i);
    KeepBytesUnlessShown(*W.lstKeys->item(row), texts[row], Keys[i]);
  }
  W.lstKeys->setSortingEnabled(sorted);
}

void PageViewAdapter::InsertPaletteItem(std::size_t Position, const std::string &Key) {
  W.lstKeys->insertItem(static_cast<int>(Position), PaletteItem(Key));
}

void PageViewAdapter::RemovePaletteItem(std::size_t Position) {
  delete W.lstKeys->takeItem(static_cast<int>(Position));
}

void PageViewAdapter::SelectOnlyPaletteItem(std::size_t Position) {
  W.lstKeys->setCurrentRow(static_cast<int>(Position), QItemSelectionModel::ClearAndSelect);
}

void PageViewAdapter::FocusPalette() { W.lstKeys->setFocus(); }

// The status bar is painted at once: the work that follows processes no events.
// Painting one widget runs no handler, so nothing can change the page meanwhile.
void PageViewAdapter::BeginBusy(const std::string &Message) {
  StatusBefore = W.Status->currentMessage();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  W.Status->showMessage(Shown(Message));
  W.Status->repaint();
}

// The message it replaced (the performance page keeps the keys file's name there).
void PageViewAdapter::EndBusy() noexcept {
  W.Status->showMessage(StatusBefore);
  QApplication::restoreOverrideCursor();
}

void PageViewAdapter::ShowError(const std::string &Title, const std::string &Text) {
  AppDialogs().ShowError(W.pnlLeft->window(), Shown(Title), Shown(Text));
}

void PageViewAdapter::ProcessEvents() { QCoreApplication::processEvents(); }
