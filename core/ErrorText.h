#pragma once
// The text an error box shows for the exception being handled: the window's,
// the web page's and its yardstick's.

#include <string>

// The exception's message, for the table's own exceptions too (which are no
// std::exception); empty for anything else. Only while an exception is handled.
[[nodiscard]] std::string CurrentErrorText();
