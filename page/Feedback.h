#pragma once
// Sentences for the status bar on what the last operation on the interactive
// page did: "Added 'kiwi' at slot 4 after 3 probes." and the like.

#include "page/PageState.h"
#include "page/PageView.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace page {

enum class KeyOperation { Add, Find, Delete };

// One Add, Find or Delete of a key. Made before the operation runs, it keeps
// what the table will no longer tell afterwards: whether and where the key
// was, the table's size, and the keys a Pack deletion may move. The probes are
// those of State.LastProbePath, which the operation leaves behind.
class OperationNote {
 public:
  OperationNote(const PageState &State, KeyOperation Kind, std::string_view Typed);

  // The sentence for the table as it is now, after the operation did its work
  // or failed.
  [[nodiscard]] std::string Text(const PageState &State) const;
  // Shows Text the first time only: a failure after the note went out (in the
  // refresh that follows) must not rewrite it from a table changed meanwhile.
  void Show(const PageState &State, PageView &View);

 private:
  struct KeyAt {
    std::uint32_t Slot;
    std::string Key;
  };

  KeyOperation Operation;
  std::string Key;  // as the table stores it
  bool Hashable = true;
  std::optional<std::uint32_t> SlotBefore;
  std::uint32_t SizeBefore = 0;
  std::vector<KeyAt> Behind;  // a deletion: the keys after it in its cluster
  bool Shown = false;

  [[nodiscard]] std::string MovesText(const PageState &State) const;
};

// The catalogue name of a hash function; "?" for one not in it.
[[nodiscard]] std::string HashName(HashFunction Function);

// "Table created: 101 slots, linear probing, FNV, Mark." (the current table).
[[nodiscard]] std::string CreatedText(const PageState &State, bool Pack);
[[nodiscard]] std::string ClearedText(const PageState &State);
// "Table grew from 31 to 67 slots."
[[nodiscard]] std::string GrewText(std::uint32_t From, std::uint32_t To);
// Keys added from the palette's selection, with the growth they caused.
[[nodiscard]] std::string PaletteAddedText(std::size_t Selected, std::uint32_t Added,
                                           std::uint32_t SizeBefore, std::uint32_t SizeAfter);
// Keys of the selected listing lines deleted.
[[nodiscard]] std::string EntriesDeletedText(std::uint32_t Deleted);
// The distribution test's last table, now on the page.
[[nodiscard]] std::string AdoptedText(const PageState &State);

}  // namespace page
