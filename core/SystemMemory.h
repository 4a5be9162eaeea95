#pragma once

#include <cstddef>

// Physical memory of the machine in bytes, or SIZE_MAX where the system does
// not tell: the limits taken from it then leave the judgement to the
// allocations themselves rather than refuse work on a guess.
[[nodiscard]] std::size_t PhysicalMemoryBytes() noexcept;

// Memory the system could give now without swapping (Linux's MemAvailable),
// or SIZE_MAX where the system does not tell.
[[nodiscard]] std::size_t AvailableMemoryBytes() noexcept;
