#pragma once
// What every handler of the window's parts shares: the trace hook that tests
// use to watch the wiring, and the guard that reports a handler's exception.

#include "ui/SlotwiseApplication.h"

#include <functional>

// Called with a handler's name as the handler starts.
using HandlerTraceHook = std::function<void(const char *)>;

inline void TraceHandler(const HandlerTraceHook &Hook, const char *Name) {
  if (Hook) Hook(Name);
}

// A handler wrapped so that what it throws goes to the general error report
// right here, instead of unwinding through Qt's own frames (which are not
// exception-safe and leak on the way) to the application's notify().
template <typename Part, typename... Args>
auto Guarded(Part *Target, void (Part::*Handler)(Args...)) {
  return [Target, Handler](Args... Arguments) {
    try {
      (Target->*Handler)(Arguments...);
    } catch (...) {
      SlotwiseApplication::ReportCurrentException();
    }
  };
}

// A handler as it is connected from a table, its name written only there:
// guarded as above, the trace hook told its name first.
template <typename Call>
auto Traced(const HandlerTraceHook &Hook, const char *Name, Call Handler) {
  return [&Hook, Name, Handler] {
    try {
      TraceHandler(Hook, Name);
      Handler();
    } catch (...) {
      SlotwiseApplication::ReportCurrentException();
    }
  };
}
