#pragma once
// Ten million keys in a std::list allocate ten million small nodes. With 4 KiB
// pages, faulting them in and missing the address translation cache costs more
// than reading and splitting the file; glibc can ask for transparent huge pages
// for its heap, but takes that setting from the environment at start-up only.

// Restarts the running program once, with the same arguments, with glibc's
// huge-page heap switched on. Returns (and the program simply goes on) when it
// has already done so or when the restart is not possible.
void RestartWithHugePageHeap(char **Argv) noexcept;
