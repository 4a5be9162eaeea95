#pragma once
// The algorithms behind the catalogue's modern entries, on byte ranges of any
// content, as their authors describe them. The catalogue's entries
// (HashFunctions.h) read a key up to its NUL and reduce these results to a slot.

#include <array>
#include <cstddef>
#include <cstdint>

// 32-bit FNV-1a: offset basis 2166136261, prime 16777619, xor before multiply.
[[nodiscard]] std::uint32_t Fnv1a32(const void *Data, std::size_t Length) noexcept;

// MurmurHash3_x86_32: little-endian 4-byte blocks, then the tail and the final mix.
[[nodiscard]] std::uint32_t Murmur3x86_32(const void *Data, std::size_t Length,
                                          std::uint32_t Seed) noexcept;

// CRC-32C (Castagnoli, reflected polynomial 0x82F63B78, initial value and final
// xor 0xFFFFFFFF). Crc32c takes the processor's instruction where it has one,
// decided once when the program starts; the other two are the two ways, for
// tests and benchmarks.
[[nodiscard]] std::uint32_t Crc32c(const void *Data, std::size_t Length) noexcept;
[[nodiscard]] std::uint32_t Crc32cPortable(const void *Data, std::size_t Length) noexcept;
[[nodiscard]] bool HasCrc32cInstruction() noexcept;
// Only where HasCrc32cInstruction(): elsewhere it is an illegal instruction.
[[nodiscard]] std::uint32_t Crc32cInstruction(const void *Data, std::size_t Length) noexcept;

// SipHash-2-4 with a 128-bit key given as 16 bytes (read as two little-endian words).
using SipHashKey = std::array<std::uint8_t, 16>;
[[nodiscard]] std::uint64_t SipHash24(const void *Data, std::size_t Length,
                                      const SipHashKey &Key) noexcept;
// The catalogue's key: the bytes 00 01 02 ... 0f.
inline constexpr SipHashKey CatalogueSipHashKey = {0, 1, 2,  3,  4,  5,  6,  7,
                                                   8, 9, 10, 11, 12, 13, 14, 15};
