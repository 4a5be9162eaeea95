#pragma once
// printf-style formatting into a std::string, with a point as decimal separator
// (the program never changes the C locale).

#include <string>

[[nodiscard]] std::string Format(const char *Fmt, ...) __attribute__((format(printf, 1, 2)));
