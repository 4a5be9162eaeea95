#include "core/ModernHashes.h"

#include "core/HashFunctions.h"

// The library's header-only form: short keys are most of a hash table's
// work, and a call into the shared library costs more than hashing 8 bytes.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

// Unaligned little-endian reads; the memcpy compiles to one load.
inline u32 Load32(const u8 *p) noexcept {
  u32 v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return v;
}

inline u64 Load64(const u8 *p) noexcept {
  u64 v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

inline const u8 *Bytes(const void *Data) noexcept { return static_cast<const u8 *>(Data); }

}  // namespace

// --- FNV-1a --------------------------------------------------------------------

namespace {
constexpr u32 FnvOffsetBasis = 2166136261u;
constexpr u32 FnvPrime = 16777619u;
}  // namespace

u32 Fnv1a32(const void *Data, std::size_t Length) noexcept {
  u32 h = FnvOffsetBasis;
  for (const u8 *p = Bytes(Data), *end = p + Length; p != end; ++p) h = (h ^ *p) * FnvPrime;
  return h;
}

// --- MurmurHash3_x86_32 ------------------------------------------------------------

namespace {

constexpr u32 MurmurC1 = 0xcc9e2d51u;
constexpr u32 MurmurC2 = 0x1b873593u;

inline u32 MurmurScramble(u32 k) noexcept { return std::rotl(k * MurmurC1, 15) * MurmurC2; }

}  // namespace

namespace {

// Inlined into the catalogue's entry as well: a second call costs a short key
// a sixth of its time.
__attribute__((always_inline)) inline u32 Murmur3Body(const u8 *p, std::size_t Length, u32 Seed) {
  u32 h = Seed;
  for (std::size_t blocks = Length / 4; blocks > 0; --blocks, p += 4) {
    h ^= MurmurScramble(Load32(p));
    h = std::rotl(h, 13) * 5 + 0xe6546b64u;
  }
  // The 1 to 3 bytes after the last block, little-endian.
  if (const std::size_t rest = Length & 3; rest != 0) {
    u32 tail = p[0];
    if (rest > 1) tail |= static_cast<u32>(p[1]) << 8;
    if (rest > 2) tail |= static_cast<u32>(p[2]) << 16;
    h ^= MurmurScramble(tail);
  }
  // The length goes in modulo 2^32, as the algorithm's 32-bit length parameter has it.
  h ^= static_cast<u32>(Length);
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}

}  // namespace

u32 Murmur3x86_32(const void *Data, std::size_t Length, u32 Seed) noexcept {
  return Murmur3Body(Bytes(Data), Length, Seed);
}

// --- CRC-32C -----------------------------------------------------------------------

namespace {

constexpr u32 CastagnoliReflected = 0x82F63B78u;

constexpr std::array<u32, 256> MakeCrcTable() {
  std::array<u32, 256> table{};
  for (u32 b = 0; b < 256; ++b) {
    u32 c = b;
    for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ ((c & 1u) ? CastagnoliReflected : 0u);
    table[b] = c;
  }
  return table;
}

constexpr std::array<u32, 256> CrcTable = MakeCrcTable();

bool DetectCrc32cInstruction() noexcept {
#if defined(__x86_64__)
  __builtin_cpu_init();  // may run before the library's own start-up code
  return __builtin_cpu_supports("sse4.2");
#else
  return false;
#endif
}

// Read on every call: a load and a well-predicted branch cost less than a
// call through a pointer.
const bool UseCrc32cInstruction = DetectCrc32cInstruction();

}  // namespace

// Never inlined into the SSE4.2 callers: compiled there, the table's loop
// could use instructions a processor without them lacks.
__attribute__((noinline)) u32 Crc32cPortable(const void *Data, std::size_t Length) noexcept {
  u32 crc = 0xFFFFFFFFu;
  for (const u8 *p = Bytes(Data), *end = p + Length; p != end; ++p)
    crc = (crc >> 8) ^ CrcTable[(crc ^ *p) & 0xFFu];
  return ~crc;
}

bool HasCrc32cInstruction() noexcept { return UseCrc32cInstruction; }

#if defined(__x86_64__)
namespace {

// Compiled for SSE4.2 and inlined only into functions that are too, each of
// which is called only where the processor has the instruction.
__attribute__((target("sse4.2"), always_inline)) inline u32 Crc32cWords(const u8 *p,
                                                                        std::size_t Length) {
  u64 crc = 0xFFFFFFFFu;
  for (; Length >= 8; Length -= 8, p += 8) crc = _mm_crc32_u64(crc, Load64(p));
  u32 c = static_cast<u32>(crc);
  if (Length >= 4) {
    c = _mm_crc32_u32(c, Load32(p));
    p += 4;
    Length -= 4;
  }
  for (; Length > 0; --Length, ++p) c = _mm_crc32_u8(c, *p);
  return ~c;
}

}  // namespace

__attribute__((target("sse4.2"))) u32 Crc32cInstruction(const void *Data,
                                                        std::size_t Length) noexcept {
  return Crc32cWords(Bytes(Data), Length);
}
#else
u32 Crc32cInstruction(const void *Data, std::size_t Length) noexcept {
  return Crc32cPortable(Data, Length);
}
#endif

u32 Crc32c(const void *Data, std::size_t Length) noexcept {
  return UseCrc32cInstruction ? Crc32cInstruction(Data, Length) : Crc32cPortable(Data, Length);
}

// --- SipHash-2-4 -------------------------------------------------------------------

namespace {

struct SipState {
  u64 V0, V1, V2, V3;

  void Round() noexcept {
    V0 += V1;
    V1 = std::rotl(V1, 13);
    V1 ^= V0;
    V0 = std::rotl(V0, 32);
    V2 += V3;
    V3 = std::rotl(V3, 16);
    V3 ^= V2;
    V0 += V3;
    V3 = std::rotl(V3, 21);
    V3 ^= V0;
    V2 += V1;
    V1 = std::rotl(V1, 17);
    V1 ^= V2;
    V2 = std::rotl(V2, 32);
  }
  // Two compression rounds per message word: the "2" of SipHash-2-4.
  void Absorb(u64 m) noexcept {
    V3 ^= m;
    Round();
    Round();
    V0 ^= m;
  }
};

__attribute__((always_inline)) inline u64 SipHashBody(const u8 *p, std::size_t Length,
                                                      const SipHashKey &Key) {
  const u64 k0 = Load64(Key.data());
  const u64 k1 = Load64(Key.data() + 8);
  SipState s{k0 ^ 0x736f6d6570736575ull, k1 ^ 0x646f72616e646f6dull, k0 ^ 0x6c7967656e657261ull,
             k1 ^ 0x7465646279746573ull};
  for (std::size_t words = Length / 8; words > 0; --words, p += 8) s.Absorb(Load64(p));
  // The last word: the remaining bytes, and the length modulo 256 in the top byte.
  u64 last = static_cast<u64>(Length) << 56;
  for (std::size_t i = 0; i < (Length & 7); ++i) last |= static_cast<u64>(p[i]) << (8 * i);
  s.Absorb(last);
  // Four finalisation rounds: the "4".
  s.V2 ^= 0xFF;
  for (int r = 0; r < 4; ++r) s.Round();
  return s.V0 ^ s.V1 ^ s.V2 ^ s.V3;
}

}  // namespace

u64 SipHash24(const void *Data, std::size_t Length, const SipHashKey &Key) noexcept {
  return SipHashBody(Bytes(Data), Length, Key);
}

// --- The catalogue's entries -----------------------------------------------------------
// Each reads its key up to the NUL and reduces the whole result, 64 bits where
// the algorithm gives 64, so that a table size that is not a power of two
// still sees every bit.

u32 FNV1aHash(const char *Key, u32 TableSize) {
  // One pass up to the NUL: no separate length count.
  u32 h = FnvOffsetBasis;
  for (const u8 *p = Bytes(Key); *p != 0; ++p) h = (h ^ *p) * FnvPrime;
  return h % TableSize;
}

u32 Murmur3Hash(const char *Key, u32 TableSize) {
  return Murmur3Body(Bytes(Key), std::strlen(Key), 0) % TableSize;
}

u32 XXHash32Hash(const char *Key, u32 TableSize) {
  return XXH32(Key, std::strlen(Key), 0) % TableSize;
}

u32 XXH3Hash(const char *Key, u32 TableSize) {
  return static_cast<u32>(XXH3_64bits(Key, std::strlen(Key)) % TableSize);
}

u32 CRC32CHash(const char *Key, u32 TableSize) { return Crc32c(Key, std::strlen(Key)) % TableSize; }

u32 SipHash24Hash(const char *Key, u32 TableSize) {
  return static_cast<u32>(SipHashBody(Bytes(Key), std::strlen(Key), CatalogueSipHashKey) %
                          TableSize);
}
