#pragma once
// The string hash functions the tool studies, and the catalogue that names them.
//
// Every function reads the key byte by byte as signed 8-bit values (sign-extended
// to 32 bits) and works in unsigned 32-bit arithmetic that wraps. Results must stay
// bit-exact: they are shown to the user and compared across runs.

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

struct HashCatalogueEntry {
  const char *Name;
  HashFunction Function;  // null for entry 0: no secondary function, linear probing
};

inline constexpr std::size_t HashCatalogueSize = 16;
// Fixed order: other parts of the program refer to entries by index.
extern const std::array<HashCatalogueEntry, HashCatalogueSize> HashCatalogue;

// Stretches of the catalogue offered by the window.
inline constexpr std::size_t FirstPrimaryEntry = 1;    // primary choices: 1..15
inline constexpr std::size_t FirstBenchmarkEntry = 3;  // speed/distribution tests: 3..15
