#include "core/ModernHashes.h"

#include "core/HashFunctions.h"

// The library's header-only form: short keys are most of a hash table's
// work, and a call into the shared library costs more than hashing 8 bytes.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#include <nmmintrin.h>
// libxxhash's build that picks SSE2, AVX2 or AVX-512 when first called. Its
// header cannot be included beside the header-only form, which renames the
// library's functions.
extern "C" XXH64_hash_t XXH3_64bits_dispatch(const void *Input, size_t Length);
#define SLOTWISE_XXH3_DISPATCH 1
#else
#define SLOTWISE_XXH3_DISPATCH 0
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SLOTWISE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SLOTWISE_SANITIZED 1
#endif
#endif
#ifndef SLOTWISE_SANITIZED
#define SLOTWISE_SANITIZED 0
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

// The bytes of Word that are 0, as their top bits; exact up to the lowest one.
constexpr u64 ZeroBytes(u64 Word) noexcept {
  return (Word - 0x0101010101010101ull) & ~Word & 0x8080808080808080ull;
}

// The length of a key whose NUL is in the two aligned 8-byte words from the
// key's start, else NotShort. Short keys are most of a table's work, and for
// them a call of strlen costs as much as the hashing. An aligned word never
// crosses a page, so its bytes before the key and past the NUL can be read,
// though they are not the key's; the sanitizers would rightly say so, so in
// their builds no key is short.
inline constexpr std::size_t NotShort = ~std::size_t{0};

inline std::size_t ShortKeyLength(const char *Key) noexcept {
  if constexpr (SLOTWISE_SANITIZED || std::endian::native != std::endian::little) {
    return NotShort;
  } else {
    const auto at = reinterpret_cast<std::uintptr_t>(Key);
    const std::uintptr_t first = at & ~std::uintptr_t{7};
    const auto word = [](std::uintptr_t Address) {
      u64 v;
      std::memcpy(&v, reinterpret_cast<const void *>(Address), sizeof v);
      return v;
    };
    const auto nul = [](u64 Zeros) {
      return static_cast<std::size_t>(std::countr_zero(Zeros)) / 8;
    };
    // The bytes before the key are taken as not NUL.
    const auto before = static_cast<std::size_t>(at - first);
    const u64 mask = before == 0 ? 0 : ~u64{0} >> (64 - 8 * before);
    if (const u64 z = ZeroBytes(word(first) | mask); z != 0) return nul(z) - before;
    if (const u64 z = ZeroBytes(word(first + 8)); z != 0) return 8 + nul(z) - before;
    return NotShort;
  }
}

// The length of a key up to its NUL, for the catalogue's entries. A longer
// key's strlen starts again at the key: started past the two words searched,
// the hashing after it measured up to a fifth slower in about half the runs
// (it followed the process's address layout), and the 16 bytes it would save
// are nothing beside a long key.
inline std::size_t KeyLength(const char *Key) noexcept {
  if (const std::size_t n = ShortKeyLength(Key); n != NotShort) return n;
  return std::strlen(Key);
}

#if defined(__SIZEOF_INT128__)
// Remainders modulo a table size by multiplications with its reciprocal
// (Lemire, Kaser and Kurz, "Faster remainder by direct computation"): exact
// for every 32-bit divisor and 32- or 64-bit value, and a division costs
// several multiplications. The entries are called with one table size for
// long runs, so each thread keeps the reciprocals of the size it saw last.
__extension__ typedef unsigned __int128 u128;  // GCC's and Clang's, on 64-bit machines and wasm

struct Reciprocals {
  u32 Divisor = 0;
  u64 Of32 = 0;   // ceil(2^64 / Divisor), 0 for a divisor of 1
  u128 Of64 = 0;  // ceil(2^128 / Divisor), 0 for a divisor of 1
};
thread_local Reciprocals LastReciprocals;

inline const Reciprocals &ReciprocalsOf(u32 Divisor) noexcept {
  Reciprocals &r = LastReciprocals;
  if (r.Divisor != Divisor) [[unlikely]] {
    r.Divisor = Divisor;
    r.Of32 = ~u64{0} / Divisor + 1;
    r.Of64 = ~static_cast<u128>(0) / Divisor + 1;
  }
  return r;
}

inline u32 Remainder(u32 Value, u32 Divisor) noexcept {
  const u64 fraction = ReciprocalsOf(Divisor).Of32 * Value;
  return static_cast<u32>((static_cast<u128>(fraction) * Divisor) >> 64);
}

inline u32 Remainder(u64 Value, u32 Divisor) noexcept {
  const u128 fraction = ReciprocalsOf(Divisor).Of64 * Value;
  // The top 64 bits of the 192-bit fraction x Divisor.
  const u128 low = static_cast<u128>(static_cast<u64>(fraction)) * Divisor;
  const u128 high = static_cast<u128>(static_cast<u64>(fraction >> 64)) * Divisor;
  return static_cast<u32>((high + (low >> 64)) >> 64);
}

#else
// Without 128-bit products, the division.
inline u32 Remainder(u32 Value, u32 Divisor) noexcept { return Value % Divisor; }
inline u32 Remainder(u64 Value, u32 Divisor) noexcept { return static_cast<u32>(Value % Divisor); }
#endif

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

namespace {

// The raw CRC register after a number of zero bytes, as a linear map of its 32
// bits: byte k of the register picks Table[k][byte], and the four are xored.
// Appending zeros is linear, so the map is built from the images of the 32
// single bits (the columns), squared from one zero bit to the block's size.
struct ZerosShift {
  std::array<std::array<u32, 256>, 4> Table{};

  [[nodiscard]] u32 operator()(u32 Crc) const noexcept {
    return Table[0][Crc & 0xFFu] ^ Table[1][(Crc >> 8) & 0xFFu] ^ Table[2][(Crc >> 16) & 0xFFu] ^
           Table[3][Crc >> 24];
  }
};

using Columns = std::array<u32, 32>;

constexpr u32 Apply(const Columns &Map, u32 Vector) {
  u32 out = 0;
  for (int i = 0; i < 32; ++i)
    if ((Vector >> i) & 1u) out ^= Map[static_cast<std::size_t>(i)];
  return out;
}

constexpr ZerosShift MakeZerosShift(std::size_t Bytes) {
  // One zero bit: the register shifts right, the polynomial folds in bit 0.
  Columns map{};
  map[0] = CastagnoliReflected;
  for (std::size_t i = 1; i < 32; ++i) map[i] = u32{1} << (i - 1);
  // Squaring doubles the zero bits: 8 x Bytes, a power of two.
  for (std::size_t bits = 1; bits < 8 * Bytes; bits *= 2) {
    Columns square{};
    for (std::size_t i = 0; i < 32; ++i) square[i] = Apply(map, map[i]);
    map = square;
  }
  ZerosShift shift;
  for (std::size_t k = 0; k < 4; ++k)
    for (u32 b = 0; b < 256; ++b) shift.Table[k][b] = Apply(map, b << (8 * k));
  return shift;
}

// Blocks of each stream, largest first; powers of two.
constexpr std::array<std::size_t, 4> StreamBlocks = {8192, 1024, 256, 64};
static_assert(Crc32cStreamsFrom == 3 * StreamBlocks.back(),
              "the streams start where the smallest block fits three times");
static_assert(StreamBlocks[0] % StreamBlocks[1] == 0 && StreamBlocks[1] % StreamBlocks[2] == 0 &&
                  StreamBlocks[2] % StreamBlocks[3] == 0,
              "what the streams leave is the length modulo three smallest blocks");
constexpr std::array<ZerosShift, 4> StreamShifts = {MakeZerosShift(8192), MakeZerosShift(1024),
                                                    MakeZerosShift(256), MakeZerosShift(64)};

}  // namespace

u32 Crc32cShiftByZeros(u32 Crc, std::size_t Bytes) noexcept {
  for (std::size_t i = 0; i < StreamBlocks.size(); ++i)
    if (StreamBlocks[i] == Bytes) return StreamShifts[i](Crc);
  return Crc;
}

#if defined(__x86_64__)
namespace {

// Three streams over three adjacent blocks, as long as three blocks fit: the
// second and third start from a register of 0, and the CRC of the whole is
// the first's shifted past the second block, xored with the second's, and so
// on, because the register's update is linear.
template <std::size_t Block>
__attribute__((target("sse4.2"), always_inline)) inline u64 Crc32cThreeStreams(
    const u8 *&p, std::size_t &Length, u64 Crc, const ZerosShift &Shift) noexcept {
  for (; Length >= 3 * Block; Length -= 3 * Block, p += 3 * Block) {
    u64 second = 0, third = 0;
    for (std::size_t i = 0; i < Block; i += 8) {
      Crc = _mm_crc32_u64(Crc, Load64(p + i));
      second = _mm_crc32_u64(second, Load64(p + Block + i));
      third = _mm_crc32_u64(third, Load64(p + 2 * Block + i));
    }
    Crc = Shift(static_cast<u32>(Crc)) ^ second;
    Crc = Shift(static_cast<u32>(Crc)) ^ third;
  }
  return Crc;
}

// Out of line: short keys, the common case, keep a small loop with their
// pointer and length in registers. Each block size is a multiple of the next,
// so the streams leave Length % Crc32cStreamsFrom bytes.
__attribute__((target("sse4.2"), noinline)) u64 Crc32cStreams(const u8 *p, std::size_t Length,
                                                              u64 Crc) noexcept {
  Crc = Crc32cThreeStreams<StreamBlocks[0]>(p, Length, Crc, StreamShifts[0]);
  Crc = Crc32cThreeStreams<StreamBlocks[1]>(p, Length, Crc, StreamShifts[1]);
  Crc = Crc32cThreeStreams<StreamBlocks[2]>(p, Length, Crc, StreamShifts[2]);
  return Crc32cThreeStreams<StreamBlocks[3]>(p, Length, Crc, StreamShifts[3]);
}

// Compiled for SSE4.2 and inlined only into functions that are too, each of
// which is called only where the processor has the instruction. From Crc,
// fewer than Crc32cStreamsFrom bytes, one chain.
__attribute__((target("sse4.2"), always_inline)) inline u32 Crc32cChain(u64 Crc, const u8 *p,
                                                                        std::size_t Length) {
  for (; Length >= 8; Length -= 8, p += 8) Crc = _mm_crc32_u64(Crc, Load64(p));
  u32 c = static_cast<u32>(Crc);
  if (Length >= 4) {
    c = _mm_crc32_u32(c, Load32(p));
    p += 4;
    Length -= 4;
  }
  for (; Length > 0; --Length, ++p) c = _mm_crc32_u8(c, *p);
  return ~c;
}

__attribute__((target("sse4.2"), always_inline)) inline u32 Crc32cWords(const u8 *p,
                                                                        std::size_t Length) {
  u64 crc = 0xFFFFFFFFu;
  if (Length >= Crc32cStreamsFrom) {
    crc = Crc32cStreams(p, Length, crc);
    const std::size_t streamed = Length - Length % Crc32cStreamsFrom;
    p += streamed;
    Length -= streamed;
  }
  return Crc32cChain(crc, p, Length);
}

}  // namespace

__attribute__((target("sse4.2"))) u32 Crc32cInstruction(const void *Data,
                                                        std::size_t Length) noexcept {
  return Crc32cWords(Bytes(Data), Length);
}

namespace {
// The catalogue's entry where the processor has the instruction: length, CRC
// and reduction in one function.
__attribute__((target("sse4.2"), noinline)) u32 Crc32cLongEntry(const char *Key, u32 TableSize) {
  return Remainder(Crc32cWords(Bytes(Key), KeyLength(Key)), TableSize);
}

// A short key (ShortKeyLength), the common case, takes no call, so no
// register is saved for one.
__attribute__((target("sse4.2"), noinline)) u32 Crc32cEntry(const char *Key, u32 TableSize) {
  const std::size_t n = ShortKeyLength(Key);
  if (n == NotShort) return Crc32cLongEntry(Key, TableSize);
  return Remainder(Crc32cChain(0xFFFFFFFFu, Bytes(Key), n), TableSize);
}
}  // namespace
#else
u32 Crc32cInstruction(const void *Data, std::size_t Length) noexcept {
  return Crc32cPortable(Data, Length);
}
#endif

#if !defined(__x86_64__)
namespace {
u32 Crc32cEntry(const char *Key, u32 TableSize) {
  return Remainder(Crc32cPortable(Key, KeyLength(Key)), TableSize);
}
}  // namespace
#endif

u32 Crc32c(const void *Data, std::size_t Length) noexcept {
  return UseCrc32cInstruction ? Crc32cInstruction(Data, Length) : Crc32cPortable(Data, Length);
}

// --- XXH3 -------------------------------------------------------------------------

namespace {

#if SLOTWISE_XXH3_DISPATCH
bool DetectAvx() noexcept {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx");
}
// Only where the library can have used vectors wider than SSE's.
const bool ClearVectorState = DetectAvx();

__attribute__((target("avx"), noinline)) void ClearUpperVectorState() noexcept {
  _mm256_zeroupper();
}
#endif

inline u64 Xxh3Body(const void *Data, std::size_t Length) noexcept {
#if SLOTWISE_XXH3_DISPATCH
  if (Length > Xxh3LongKey) return Xxh3Dispatched(Data, Length);
#endif
  return XXH3_64bits(Data, Length);
}

}  // namespace

u64 Xxh3HeaderOnly(const void *Data, std::size_t Length) noexcept {
  return XXH3_64bits(Data, Length);
}

u64 Xxh3Dispatched(const void *Data, std::size_t Length) noexcept {
#if SLOTWISE_XXH3_DISPATCH
  const u64 h = XXH3_64bits_dispatch(Data, Length);
  if (ClearVectorState) ClearUpperVectorState();
  return h;
#else
  return XXH3_64bits(Data, Length);
#endif
}

u64 Xxh3(const void *Data, std::size_t Length) noexcept { return Xxh3Body(Data, Length); }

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
  return Remainder(h, TableSize);
}

u32 Murmur3Hash(const char *Key, u32 TableSize) {
  return Remainder(Murmur3Body(Bytes(Key), KeyLength(Key), 0), TableSize);
}

u32 XXHash32Hash(const char *Key, u32 TableSize) {
  return Remainder(static_cast<u32>(XXH32(Key, KeyLength(Key), 0)), TableSize);
}

u32 XXH3Hash(const char *Key, u32 TableSize) {
  return Remainder(static_cast<u64>(Xxh3Body(Key, KeyLength(Key))), TableSize);
}

u32 CRC32CHash(const char *Key, u32 TableSize) {
  return UseCrc32cInstruction ? Crc32cEntry(Key, TableSize)
                              : Remainder(Crc32cPortable(Key, KeyLength(Key)), TableSize);
}

u32 SipHash24Hash(const char *Key, u32 TableSize) {
  return Remainder(SipHashBody(Bytes(Key), KeyLength(Key), CatalogueSipHashKey), TableSize);
}
