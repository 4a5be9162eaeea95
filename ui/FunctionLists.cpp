#include "ui/FunctionLists.h"

#include "core/HashFunctions.h"

#include <QComboBox>
#include <QListWidget>

namespace functionlists {

namespace {

// Items of a list that starts at FirstEntry before the modern entries.
int ClassicItems(std::size_t FirstEntry) { return static_cast<int>(FirstModernEntry - FirstEntry); }

QString NameOf(std::size_t Entry) { return QString::fromUtf8(HashCatalogue[Entry].Name); }

}  // namespace

void ShowModernEntries(QComboBox &Box, std::size_t FirstEntry, bool On, int StartIndex) {
  const int classic = ClassicItems(FirstEntry);
  if (On) {
    if (Box.count() != classic) return;  // already shown
    for (std::size_t e = FirstModernEntry; e < HashCatalogueSize; ++e) Box.addItem(NameOf(e));
    return;
  }
  if (Box.currentIndex() >= classic) Box.setCurrentIndex(StartIndex);
  while (Box.count() > classic) Box.removeItem(Box.count() - 1);
}

void ShowModernEntries(QListWidget &List, std::size_t FirstEntry, bool On) {
  const int classic = ClassicItems(FirstEntry);
  if (On) {
    if (List.count() != classic) return;
    for (std::size_t e = FirstModernEntry; e < HashCatalogueSize; ++e) {
      auto *item = new QListWidgetItem(NameOf(e), &List);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
    return;
  }
  while (List.count() > classic) delete List.takeItem(List.count() - 1);
}

}  // namespace functionlists
