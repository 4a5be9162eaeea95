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

}  // namespace functionlists
