/*
 * Moves keys between the palette, a typed list and the table, and lists the table's keys in the
 * order they were added. Additions run each insert inside Tracked and note the key only once the
 * insert has returned, which is what KeysInAddedOrder later sorts by. Deletions gather their keys
 * first, then remove them one by one and hand each back to the palette. The functions the page
 * calls wrap this work with counts taken before and after, from which the status sentences are
 * made, and finish with a refresh.
 */
#include "page/PageOperations.h"

#include "page/Feedback.h"
#include "page/PageSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace page {

using namespace detail;

void AddSelectedKeys(PageState &State, PageView &View) {
  // With a single key selected, its text is taken now: a successful add removes the item from the
  // palette, and the position would then stand for another key.
  std::string remembered;
  if (View.PaletteSelection().size() == 1) {
    if (const auto current = View.PaletteCurrent()) remembered = View.PaletteText(*current);
  }
  // Noted only when this call adds the keys (not one nested in another's).
  const bool adds = State.CurrentTable && !State.AddingKeys;
  const std::size_t selected = View.PaletteSelection().size();
  const std::uint32_t count = CountOf(State);
  const std::uint32_t size = adds ? State.CurrentTable->GetStats().TableSize : 0;
  bool noted = false;
  const auto showNote = [&] {
    // The exchange is evaluated first, so the first call uses up the note whatever the other tests
    // say. This function is called after the keys went in and is also handed to the error
    // reporter, and the sentence must not appear twice.
    if (std::exchange(noted, true) || !adds || selected == 0 || !State.CurrentTable) return;
    View.ShowOperation(PaletteAddedText(selected, CountOf(State) - count, size,
                                        State.CurrentTable->GetStats().TableSize));
  };
  const bool done = ReportingTableErrors(
      View,
      [&] {
        AddSelectedPaletteKeys(State, View);
        showNote();
        RefreshPage(State, View);
        if (!remembered.empty()) HighlightKey(State, View, remembered);
      },
      showNote);
  // A failure may have come before the refresh inside the block, so the page is refreshed here
  // instead.
  if (!done) RefreshPage(State, View);
  ShowFirstStep(State, View);
  View.ProcessEvents();
}

std::vector<std::string> KeysInAddedOrder(const PageState &State) {
  if (!State.CurrentTable) return {};
  const PageTable &table = *State.CurrentTable;
  const std::uint32_t size = table.GetStats().TableSize;
  struct Kept {
    std::uint64_t At;
    std::uint32_t Slot;
    std::string Key;
  };
  std::vector<Kept> keys;
  keys.reserve(table.GetStats().Count);
  for (std::uint32_t i = 0; i < size; ++i) {
    const PageSlot &s = table.GetTable()[i];
    if (s.State != OAHTSlotState::Occupied) continue;
    std::string key(s.Key, strnlen(s.Key, MAX_KEYLEN));
    const auto noted = State.AddedAt.find(key);
    // A key with no recorded time gets the largest value and so sorts last. The key is moved from
    // only here, after the lookup that needed it.
    keys.push_back({noted != State.AddedAt.end() ? noted->second : UINT64_MAX, i, std::move(key)});
  }
  std::sort(keys.begin(), keys.end(), [](const Kept &A, const Kept &B) {
    // The slot breaks ties, which matters for the keys without a time. Times 5 at slot 9 and 2 at
    // slot 30, with an unrecorded key at slot 1, come out in the slot order 30, 9, 1.
    return A.At != B.At ? A.At < B.At : A.Slot < B.Slot;
  });
  std::vector<std::string> ordered;
  ordered.reserve(keys.size());
  for (Kept &k : keys) ordered.push_back(std::move(k.Key));
  return ordered;
}

void AddKeyList(PageState &State, PageView &View) {
  if (!State.CurrentTable) return;
  // The keys file's separators: tab, line feed, vertical tab, form feed, carriage return, space.
  constexpr std::string_view Blanks = "\t\n\v\f\r ";
  const std::string text = View.KeyListText();
  std::vector<std::string> keys;
  // At the top of each round the position is the first character of a key. In " ab  cd" it is 1,
  // the key ends at 3, the next starts at 5, and the missing end there finishes the loop.
  for (std::size_t at = text.find_first_not_of(Blanks); at != std::string::npos;) {
    const std::size_t end = text.find_first_of(Blanks, at);
    keys.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? end : text.find_first_not_of(Blanks, end);
  }
  if (keys.empty()) {
    View.ShowOperation("The key list is empty: type keys separated by spaces.");
    return;
  }
  const std::uint32_t sizeBefore = State.CurrentTable->GetStats().TableSize;
  std::size_t added = 0;
  std::optional<std::string> failure;
  for (const std::string &key : keys) {
    try {
      Tracked(State, key, false, [&] {
        State.CurrentTable->Insert(key.c_str(), nullptr);
        // Comes after the insert, so a key whose insert threw gets no time.
        NoteAdded(State, key);
      });
      // Counts only completed keys, and the loop stops at the first failure, so afterwards
      // keys[added] is the key that failed. The messages below rely on this.
      ++added;
    } catch (const OAHashTableException &e) {
      failure = e.what();
    } catch (const std::exception &e) {
      failure = e.what();
    } catch (...) {
      failure = "Unknown exception";
    }
    if (failure) break;
  }
  std::string note = "Added " + std::to_string(added) + " of " + std::to_string(keys.size()) +
                     (keys.size() == 1 ? " key" : " keys") + " from the list.";
  if (failure) note += " Key '" + keys[added] + "' failed.";
  const std::uint32_t sizeAfter = State.CurrentTable->GetStats().TableSize;
  if (sizeAfter != sizeBefore) note += " " + GrewText(sizeBefore, sizeAfter);
  View.ShowOperation(note);
  if (failure) ShowTableError(View, "Key '" + keys[added] + "': " + *failure);
  RefreshPage(State, View);
  // Highlights the last key that went in; the test keeps the index from running below 0 when the
  // first one failed.
  if (added > 0) HighlightKey(State, View, keys[added - 1]);
}

void AddSelectedPaletteKeys(PageState &State, PageView &View) {
  // Returns at once when called while an addition is already under way, so that the same selection
  // is not added twice.
  if (State.AddingKeys || !State.CurrentTable) return;
  const AddingKeysGuard guard(State);

  // The positions are taken to be ascending. Removal further down runs from the last to the first
  // so that those still to go keep their meaning: with 2 and 5 selected, 5 goes first and 2 still
  // names the same item.
  const std::vector<std::size_t> selected = View.PaletteSelection();
  if (selected.empty()) return;
  {
    RecordingSteps steps(State, Records(View, false));
    for (const std::size_t position : selected) {
      const std::string key = View.PaletteText(position);
      steps.Begin(Pseudocode::Insert, key);
      Tracked(State, key, false, [&] {
        State.CurrentTable->Insert(key.c_str(), nullptr);
        NoteAdded(State, key);
      });
    }
  }
  // Only when every key went in: after a failure the palette stays as it was.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) View.RemovePaletteItem(*it);

  const std::size_t count = View.PaletteCount();
  // Selects what now stands where the first removed item stood, or the last item if nothing
  // follows. Removing positions 3 and 4 of five leaves three items, and min(3, 2) selects position
  // 2.
  if (count > 0) View.SelectOnlyPaletteItem(std::min(selected.front(), count - 1));
}

void DeleteSelectedSlots(PageState &State, PageView &View) {
  if (!State.CurrentTable) return;
  // Every key is taken before the first removal: under "Pack" a removal moves the
  // keys behind it, so a later line would no longer show the key it showed.
  std::vector<std::string> keys;
  for (const std::size_t line : View.SelectedLines())
    if (auto key = KeyOfLine(State, line)) keys.push_back(std::move(*key));
  // Many removals may move much of the table: the next refresh counts it afresh.
  ForgetCounts(State);
  RecordingSteps steps(State, Records(View, false));
  const Pseudocode code = State.CurrentTable->Policy() == DeletionPolicy::Pack
                              ? Pseudocode::DeletePack
                              : Pseudocode::DeleteMark;
  for (const std::string &key : keys) {
    steps.Begin(code, key);
    // Each key returns to the palette right after its own removal. Nothing here catches an
    // exception, so if a later removal throws, the keys already taken out are in the palette and
    // not lost.
    State.CurrentTable->Remove(key.c_str());
    NoteRemoved(State, key);
    ReturnKeyToPalette(View, key);
  }
}

void DeleteSelectedEntries(PageState &State, PageView &View) {
  const std::uint32_t count = CountOf(State);
  DeleteSelectedSlots(State, View);
  // The number comes from the table's count and not from the selected lines, since a line may hold
  // no key. When nothing was removed, no sentence is shown.
  if (CountOf(State) < count) View.ShowOperation(EntriesDeletedText(count - CountOf(State)));
  RefreshPage(State, View);
  ShowFirstStep(State, View);
}

void ReturnKeyToPalette(PageView &View, const std::string &Key) {
  const std::size_t at = PalettePosition(View, Key);
  // The position may equal the item count, so the bound is tested before the text is read. A key
  // already standing there is not inserted a second time.
  if (at < View.PaletteCount() && View.PaletteText(at) == Key) return;
  View.InsertPaletteItem(at, Key);
}

}  // namespace page
