#pragma once
// What every handler of the window's parts shares: the trace hook that tests
// use to watch the wiring, the guard that reports a handler's exception, and
// the table a part connects its handlers from, each handler named once.

#include "ui/SlotwiseApplication.h"

#include <QObject>

#include <functional>
#include <initializer_list>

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

// Guarded, with the trace hook told the handler's Name first; the hook runs
// inside the guard, so a test's hook may throw as a handler would.
template <typename Part, typename... Args>
auto Traced(const HandlerTraceHook &Hook, const char *Name, Part *Target,
            void (Part::*Handler)(Args...)) {
  return [&Hook, Name, Target, Handler](Args... Arguments) {
    try {
      TraceHandler(Hook, Name);
      (Target->*Handler)(Arguments...);
    } catch (...) {
      SlotwiseApplication::ReportCurrentException();
    }
  };
}

// One row of a part's wiring: a control's signal, the part's handler, and the
// handler's name for the trace hook.
template <typename Part>
struct HandlerRow {
  std::function<void(Part *, const HandlerTraceHook &)> Connect;
};

template <typename Part, typename Source, typename Signal, typename... Args>
HandlerRow<Part> On(Source *From, Signal Event, void (Part::*Handler)(Args...), const char *Name) {
  return {[=](Part *Target, const HandlerTraceHook &Hook) {
    QObject::connect(From, Event, Target, Traced(Hook, Name, Target, Handler));
  }};
}

template <typename Part>
void ConnectHandlers(Part *Target, const HandlerTraceHook &Hook,
                     std::initializer_list<HandlerRow<Part>> Rows) {
  for (const HandlerRow<Part> &row : Rows) row.Connect(Target, Hook);
}
