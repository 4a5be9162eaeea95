#pragma once
// The string hash functions the tool studies, and the catalogue that names them.
//
// The classic functions read the key byte by byte as signed 8-bit values
// (sign-extended to 32 bits) and work in unsigned 32-bit arithmetic that wraps.
// The modern ones read the key's bytes as their algorithms define them
// (ModernHashes.h) and reduce their whole result, 32 or 64 bits, modulo the
// table size. Results must stay bit-exact: they are shown to the user and
// compared across runs.

#include <array>
#include <cstddef>
#include <cstdint>

using HashFunction = std::uint32_t (*)(const char *Key, std::uint32_t TableSize);

std::uint32_t ConstantHash(const char *Key, std::uint32_t TableSize);
// Throws ConversionError (Conversions.h) when the key is not an integer.
std::uint32_t ReflexiveHash(const char *Key, std::uint32_t TableSize);
std::uint32_t SimpleHash(const char *Key, std::uint32_t TableSize);
std::uint32_t RSHash(const char *Key, std::uint32_t TableSize);
std::uint32_t RSHashMod(const char *Key, std::uint32_t TableSize);
std::uint32_t UHash(const char *Key, std::uint32_t TableSize);
std::uint32_t UHashMod(const char *Key, std::uint32_t TableSize);
std::uint32_t PJWHash(const char *Key, std::uint32_t TableSize);
std::uint32_t DJB1Hash(const char *Key, std::uint32_t TableSize);
std::uint32_t DJB2Hash(const char *Key, std::uint32_t TableSize);
std::uint32_t DEKHash(const char *Key, std::uint32_t TableSize);
std::uint32_t KRHash(const char *Key, std::uint32_t TableSize);
std::uint32_t FNVHash(const char *Key, std::uint32_t TableSize);
std::uint32_t SFHash(const char *Key, std::uint32_t TableSize);
std::uint32_t STLPortHash(const char *Key, std::uint32_t TableSize);
// The modern functions, defined in ModernHashes.cpp.
std::uint32_t FNV1aHash(const char *Key, std::uint32_t TableSize);
std::uint32_t Murmur3Hash(const char *Key, std::uint32_t TableSize);    // seed 0
std::uint32_t XXHash32Hash(const char *Key, std::uint32_t TableSize);   // seed 0
std::uint32_t XXH3Hash(const char *Key, std::uint32_t TableSize);       // 64-bit
std::uint32_t CRC32CHash(const char *Key, std::uint32_t TableSize);     // Castagnoli
std::uint32_t SipHash24Hash(const char *Key, std::uint32_t TableSize);  // key 00..0f

struct HashCatalogueEntry {
  const char *Name;
  HashFunction Function;  // null for entry 0: no secondary function, linear probing
};

inline constexpr std::size_t HashCatalogueSize = 22;
// Fixed order: other parts of the program refer to entries by index. The
// modern functions follow the classic ones, so that the classic entries keep
// their indices.
extern const std::array<HashCatalogueEntry, HashCatalogueSize> HashCatalogue;

// Stretches of the catalogue offered by the window.
inline constexpr std::size_t FirstPrimaryEntry = 1;    // primary choices: 1..15
inline constexpr std::size_t FirstBenchmarkEntry = 3;  // speed/distribution tests: 3..15
// Entries 0..15 are the classic functions, always offered; 16..21 the modern
// ones, offered after them only while the window is asked to.
inline constexpr std::size_t ClassicCatalogueSize = 16;
inline constexpr std::size_t FirstModernEntry = ClassicCatalogueSize;
