/*
 * Asks the system for its memory figures, through sysconf and /proc/meminfo, and answers SIZE_MAX
 * whenever a figure cannot be had.
 */
#include "core/SystemMemory.h"

#include <cstdint>
#include <cstdio>

#include <unistd.h>

std::size_t PhysicalMemoryBytes() noexcept {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // sysconf reports failure as -1, which the casts below would turn into a huge count.
  if (pages <= 0 || pageSize <= 0) return SIZE_MAX;
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
}

std::size_t AvailableMemoryBytes() noexcept {
  std::FILE *info = std::fopen("/proc/meminfo", "r");
  if (info == nullptr) return SIZE_MAX;
  std::size_t bytes = SIZE_MAX;
  char line[256];
  unsigned long long kib = 0;
  while (std::fgets(line, sizeof line, info) != nullptr)
    if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
      bytes = static_cast<std::size_t>(kib) * 1024;
      break;
    }
  std::fclose(info);
  return bytes;
}
