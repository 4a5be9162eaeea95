/*
 * Puts glibc's heap setting into the environment and runs the same executable again in this
 * process; a marker variable, inherited by the new program, keeps it from restarting once more.
 */
#include "HugePageHeap.h"

#include <unistd.h>
#include <cstdlib>
#include <string>

void RestartWithHugePageHeap(char **Argv) noexcept {
  static const char Marker[] = "SLOTWISE_HUGE_PAGE_HEAP";
  if (Argv == nullptr || Argv[0] == nullptr || std::getenv(Marker) != nullptr) return;
  try {
    std::string tunables = "glibc.malloc.hugetlb=1";
    // Tunables already set are kept, with the new one joined on after a colon.
    if (const char *existing = std::getenv("GLIBC_TUNABLES"); existing && *existing)
      tunables = std::string(existing) + ":" + tunables;
    if (setenv(Marker, "1", 1) != 0 || setenv("GLIBC_TUNABLES", tunables.c_str(), 1) != 0) return;
  } catch (...) {
    return;
  }
  execv("/proc/self/exe", Argv);  // returns only on failure: go on as we are
}
