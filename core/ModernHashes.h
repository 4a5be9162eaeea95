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
// tests and benchmarks. From Crc32cStreamsFrom bytes on, the instruction runs
// on three interleaved streams whose CRCs are combined at the end: one chain
// of the instruction is bound by its latency, three keep it busy.
[[nodiscard]] std::uint32_t Crc32c(const void *Data, std::size_t Length) noexcept;
[[nodiscard]] std::uint32_t Crc32cPortable(const void *Data, std::size_t Length) noexcept;
[[nodiscard]] bool HasCrc32cInstruction() noexcept;
// Only where HasCrc32cInstruction(): elsewhere it is an illegal instruction.
[[nodiscard]] std::uint32_t Crc32cInstruction(const void *Data, std::size_t Length) noexcept;
inline constexpr std::size_t Crc32cStreamsFrom = 3 * 64;
// The raw CRC register (no initial value, no final xor) after Bytes zero
// bytes more, as the streams' combination computes it; Bytes is one of the
// streams' block sizes, 64, 256, 1024 or 8192 (else Crc comes back as it is).
// For tests.
[[nodiscard]] std::uint32_t Crc32cShiftByZeros(std::uint32_t Crc, std::size_t Bytes) noexcept;

// XXH3_64bits, three ways with equal results. Xxh3 is the catalogue's: the
// library's header-only code up to Xxh3LongKey bytes, where no vector code
// runs and a call into the shared library would cost more than the hashing;
// above, libxxhash's build for the processor's widest vectors
// (XXH3_64bits_dispatch). One way for every long key: the header-only long
// loop uses SSE2, which runs several times slower after the library's AVX-512
// code until the vector state is cleared. Xxh3Dispatched clears it after each
// call, so that no other SSE code of the program pays either. Where the
// library has no dispatching build (other processors), both are the
// header-only code.
inline constexpr std::size_t Xxh3LongKey = 240;
[[nodiscard]] std::uint64_t Xxh3(const void *Data, std::size_t Length) noexcept;
[[nodiscard]] std::uint64_t Xxh3HeaderOnly(const void *Data, std::size_t Length) noexcept;
[[nodiscard]] std::uint64_t Xxh3Dispatched(const void *Data, std::size_t Length) noexcept;

// SipHash-2-4 with a 128-bit key given as 16 bytes (read as two little-endian words).
using SipHashKey = std::array<std::uint8_t, 16>;
[[nodiscard]] std::uint64_t SipHash24(const void *Data, std::size_t Length,
                                      const SipHashKey &Key) noexcept;
// The catalogue's key: the bytes 00 01 02 ... 0f.
inline constexpr SipHashKey CatalogueSipHashKey = {0, 1, 2,  3,  4,  5,  6,  7,
                                                   8, 9, 10, 11, 12, 13, 14, 15};
