/*
 * Multiplies sysconf's count of physical pages by the page size.
 */
#include "SystemMemory.h"

#include <unistd.h>

std::size_t PhysicalMemoryBytes() noexcept {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  // sysconf returns -1 on failure, which the unsigned casts below would turn into a huge factor.
  if (pages <= 0 || pageSize <= 0) return std::size_t{1} << 32;
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
}
