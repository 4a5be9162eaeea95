#pragma once
// The window's lists of hash functions and the catalogue's modern entries:
// "Modern hash functions" on the tool bar appends them to the end of every
// list and takes them off again. Item i of a list stands for catalogue entry
// FirstEntry + i either way, so the entries a list offers keep their positions.

#include <cstddef>

class QComboBox;
class QListWidget;

namespace functionlists {

// Appends the modern entries' names to Box (On) or takes them off its end;
// taking them off while one of them is selected selects StartIndex first.
void ShowModernEntries(QComboBox &Box, std::size_t FirstEntry, bool On, int StartIndex);

// The same for a check list; the modern items come unticked.
void ShowModernEntries(QListWidget &List, std::size_t FirstEntry, bool On);

// "Formula..." at the very end of Box (On), after any modern entries, or off
// it; taking it off while it is selected selects StartIndex first. The modern
// entries come and go before it.
void ShowFormulaEntry(QComboBox &Box, bool On, int StartIndex);
[[nodiscard]] bool IsFormulaEntry(const QComboBox &Box, int Index);

// Each item's tooltip: the one-line formula of its catalogue entry; for a
// secondary list (Secondary) with the step rule.
void SetEntryTips(QComboBox &Box, std::size_t FirstEntry, bool Secondary);

}  // namespace functionlists
