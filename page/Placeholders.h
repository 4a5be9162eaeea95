#pragma once
// Every placeholder an unoccupied or deleted slot is shown with, in one place:
// the first page's start values, the widths of its two listing formats, and
// the widths of the distribution test's dump.

#include <string_view>

namespace page {

// Before the first table is created.
inline constexpr std::string_view StartEmptyText = "****************";
inline constexpr std::string_view StartDeletedText = "-----DELETED-----";

// Lined up with the occupied lines of the two listing formats.
inline constexpr std::string_view LinearEmptyText = "*****************";
inline constexpr std::string_view LinearDeletedText = "-----DELETED-----";
inline constexpr std::string_view DoubleEmptyText = "*********************";
inline constexpr std::string_view DoubleDeletedText = "-------DELETED-------";

// The width of an occupied slot's key and hash column in the dump lines,
// "%7s (%3d)" or "%7s (%3d:%3d)". A dump leaves the deleted text as it was.
inline constexpr std::string_view DumpEmptyLinear = "*************";
inline constexpr std::string_view DumpEmptyDouble = "*****************";

}  // namespace page
