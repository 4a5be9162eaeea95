/*
 * Tries a 256-byte stack buffer first, and formats a second time straight into the string only
 * when the text is longer.
 */
#include "perf/Format.h"

#include <cstdarg>
#include <cstdio>

std::string Format(const char *Fmt, ...) {
  char small[256];
  va_list args;
  va_start(args, Fmt);
  va_list again;
  // The first vsnprintf uses up args, so a second pass needs its own copy.
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, Fmt, args);
  va_end(args);
  std::string out;
  if (n < 0) {
    va_end(again);
    return out;
  }
  if (static_cast<std::size_t>(n) < sizeof small) {
    out.assign(small, static_cast<std::size_t>(n));
  } else {
    out.resize(static_cast<std::size_t>(n));
    std::vsnprintf(out.data(), out.size() + 1, Fmt, again);
  }
  va_end(again);
  return out;
}
