#pragma once
// Keys and file names are bytes, not text: where they meet text (a JSON
// string, a message on a terminal), valid UTF-8 is kept as it is and every
// other byte is written so that it is seen and cannot act on the terminal.

#include <cstddef>
#include <string>
#include <string_view>

// Bytes of the well-formed UTF-8 sequence starting at Text[At] (1 to 4), or 0
// when none starts there: a stray continuation byte, a cut sequence, an
// overlong form, a surrogate or a code point above U+10FFFF.
[[nodiscard]] std::size_t Utf8SequenceAt(std::string_view Text, std::size_t At) noexcept;
[[nodiscard]] bool IsValidUtf8(std::string_view Text) noexcept;

// Text for a one-line message: line feed, carriage return and tab as \n, \r
// and \t; every other control character (C0, DEL, C1) and every byte outside
// valid UTF-8 as \xHH (ESC is \x1b). Valid UTF-8 else stays as it is.
[[nodiscard]] std::string MessageText(std::string_view Text);

// Text for a document that must be UTF-8 (JSON, CSV): valid UTF-8 as it is,
// U+FFFD for each byte outside it.
[[nodiscard]] std::string Utf8Text(std::string_view Text);
