#pragma once
// Whether the table settings in the left panel still describe the current
// table: they act only when a table is created, so a change waits for Create.

#include "page/PageState.h"
#include "page/PageView.h"

#include <string_view>

namespace page {

inline constexpr std::string_view SettingsChangedText =
    "Settings changed: press Create hash table to apply.";

[[nodiscard]] TableSettings ReadTableSettings(PageView &View);

// Numbers compare by value ("0.75" is "0.750"); a text that is no number
// compares as text, trimmed.
[[nodiscard]] bool SameSettings(const TableSettings &A, const TableSettings &B);

// The panel differs from the settings the current table was created with.
// Never for a table made elsewhere (the distribution test's) or no table.
[[nodiscard]] bool SettingsChanged(const PageState &State, PageView &View);

// SettingsChangedText while the settings differ, else nothing.
void ShowSettingsState(const PageState &State, PageView &View);

}  // namespace page
