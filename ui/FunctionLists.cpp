/*
 * Adds and removes the optional tail of the hash function lists while the catalogue items before
 * it stay put. A combo box is laid out as classic items, then modern ones if on, then the formula
 * item if on; a check list has no formula item. What is shown is worked out from item counts and
 * the formula item's mark, so there is no separate state and a repeated call changes nothing.
 */
#include "ui/FunctionLists.h"

#include "core/FormulaHash.h"
#include "core/HashFunctions.h"

#include <QComboBox>
#include <QListWidget>

namespace functionlists {

namespace {

QString Text(const char *Utf8) { return QString::fromUtf8(Utf8); }

// Items of a list that starts at FirstEntry before the modern entries.
int ClassicItems(std::size_t FirstEntry) { return static_cast<int>(FirstModernEntry - FirstEntry); }

QString NameOf(std::size_t Entry) { return QString::fromUtf8(HashCatalogue[Entry].Name); }

// Marks the "Formula..." item, so that it is told from a catalogue entry by
// what it is, not by where it stands.
constexpr int FormulaRole = Qt::UserRole + 1;

// Counts the formula item as 0 or 1, to be subtracted from the box's count; it can only be the
// last item.
int FormulaItems(const QComboBox &Box) {
  return Box.count() > 0 && IsFormulaEntry(Box, Box.count() - 1) ? 1 : 0;
}

}  // namespace

void ShowModernEntries(QComboBox &Box, std::size_t FirstEntry, bool On, int StartIndex) {
  const int classic = ClassicItems(FirstEntry);
  const int formula = FormulaItems(Box);
  if (On) {
    if (Box.count() - formula != classic) return;  // already shown
    // Inserting from the end of the classic items keeps the formula item last: with 7 classic
    // items, the modern ones start at index 7.
    int at = classic;
    for (std::size_t e = FirstModernEntry; e < HashCatalogueSize; ++e, ++at) {
      Box.insertItem(at, NameOf(e));
      Box.setItemData(at, Text(EntryFormula(e)), Qt::ToolTipRole);
    }
    return;
  }
  // A selected modern item is given up before its removal, or the box would pick a neighbour
  // itself. A selected formula item lies past this range and stays selected.
  if (Box.currentIndex() >= classic && Box.currentIndex() < Box.count() - formula)
    Box.setCurrentIndex(StartIndex);
  while (Box.count() - formula > classic) Box.removeItem(classic);
}

bool IsFormulaEntry(const QComboBox &Box, int Index) {
  // A catalogue item has no data under this role, and an invalid variant reads as false.
  return Index >= 0 && Index < Box.count() && Box.itemData(Index, FormulaRole).toBool();
}

void ShowFormulaEntry(QComboBox &Box, bool On, int StartIndex) {
  const bool shown = FormulaItems(Box) == 1;
  if (On && !shown) {
    Box.addItem(QStringLiteral("Formula..."));
    Box.setItemData(Box.count() - 1, true, FormulaRole);
    Box.setItemData(Box.count() - 1,
                    QStringLiteral("A formula of your own in k (the key, an integer) and m "
                                   "(the table size)"),
                    Qt::ToolTipRole);
  } else if (!On && shown) {
    if (IsFormulaEntry(Box, Box.currentIndex())) Box.setCurrentIndex(StartIndex);
    Box.removeItem(Box.count() - 1);
  }
}

void SetEntryTips(QComboBox &Box, std::size_t FirstEntry, bool Secondary) {
  for (int i = 0; i < Box.count(); ++i) {
    if (IsFormulaEntry(Box, i)) continue;
    const std::size_t entry = FirstEntry + static_cast<std::size_t>(i);
    QString tip = Text(EntryFormula(entry));
    // Entry 0 of the catalogue gets no step rule, even in a secondary list.
    if (Secondary && entry > 0)
      tip += QStringLiteral("; step: its value for m \u2212 1, plus 1");
    Box.setItemData(i, tip, Qt::ToolTipRole);
  }
}

void ShowModernEntries(QListWidget &List, std::size_t FirstEntry, bool On) {
  const int classic = ClassicItems(FirstEntry);
  if (On) {
    if (List.count() != classic) return;
    for (std::size_t e = FirstModernEntry; e < HashCatalogueSize; ++e) {
      // Constructing the item with the list as parent appends it and hands it over; takeItem gives
      // ownership back, hence the delete below.
      auto *item = new QListWidgetItem(NameOf(e), &List);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
    return;
  }
  while (List.count() > classic) delete List.takeItem(List.count() - 1);
}

}  // namespace functionlists
