#pragma once

#include <cstddef>

// Physical memory of the machine in bytes (a large default where unknown).
[[nodiscard]] std::size_t PhysicalMemoryBytes() noexcept;
