#pragma once
// Open-addressing hash table of short string keys that counts every slot it
// examines. Counting is the point: the window shows the per-slot and total probe
// counts, so the search order and the counters follow fixed rules.
//
// Keys longer than 31 characters are cut to their first 31 characters before
// every operation (hashing, comparing, storing), so a stored key is always found
// again and no two occupied slots hold the same stored key.

#include "core/HashFunctions.h"
#include "core/Primes.h"
#include "core/ProbeSequence.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__) && !defined(__EMSCRIPTEN__)
#include <emmintrin.h>
#endif

inline constexpr int MAX_KEYLEN = 32;  // bytes of a slot's key buffer, terminator included
inline constexpr std::int32_t MinTableSize = 3;  // the smallest initial size a table accepts

enum class OAHTSlotState : signed char { Occupied = 0, Unoccupied = 1, Deleted = 2 };

enum class DeletionPolicy : unsigned char { Mark = 0, Pack = 1 };

enum class OAHTErrorCode : std::int32_t {
  KeyNotFound = 0,
  DuplicateKey = 1,
  NoMemory = 2,
  InvalidSettings = 3,  // settings outside the limits the operations are defined for
  NoFreeSlot = 4,       // a probe sequence that misses every free slot (quadratic
                        // probing, or untested sizes); the table stays as it was
};

// The table's only error type. Deliberately not a std::exception: callers that
// report table failures in their own words catch it by type.
class OAHashTableException {
 public:
  OAHashTableException(OAHTErrorCode code, std::string message)
      : Code(code), Message(std::move(message)) {}
  virtual ~OAHashTableException() = default;
  virtual OAHTErrorCode code() const noexcept { return Code; }
  virtual const char *what() const noexcept { return Message.c_str(); }

 private:
  OAHTErrorCode Code;
  std::string Message;
};

template <typename T>
struct OAHTSettings {
  using FreeProcType = void (*)(T);

  std::int32_t InitialTableSize;
  HashFunction PrimaryHashFunc;
  HashFunction SecondaryHashFunc;  // null: linear probing
  double MaxLoadFactor;
  double GrowthFactor;
  DeletionPolicy Policy;
  FreeProcType FreeProc;  // null: the table releases nothing
  // Home + i^2 in place of a step; the table then has no secondary function
  // and removes under Mark.
  bool QuadraticProbing = false;
  // An insert takes the slot of a key that sits nearer its home than the new
  // key would, and that key moves on along its own sequence; see InsertKey.
  bool RobinHood = false;

  OAHTSettings(std::int32_t initialTableSize, HashFunction primaryHashFunc,
               HashFunction secondaryHashFunc, double maxLoadFactor, double growthFactor,
               DeletionPolicy policy, FreeProcType freeProc)
      : InitialTableSize(initialTableSize),
        PrimaryHashFunc(primaryHashFunc),
        SecondaryHashFunc(secondaryHashFunc),
        MaxLoadFactor(maxLoadFactor),
        GrowthFactor(growthFactor),
        Policy(policy),
        FreeProc(freeProc) {}
};

// Key, Data and Probes are meaningful only while State is Occupied (a Deleted
// slot keeps what it had); a fresh slot has only its State written.
template <typename T>
struct OAHTSlot {
  char Key[MAX_KEYLEN];
  T Data;
  OAHTSlotState State;
  std::int32_t Probes;
};

// How a search for a key ended.
enum class OAHTProbeEnd : unsigned char {
  Key,    // at the slot that holds the key
  Empty,  // at the Unoccupied slot that shows the key is absent
  Home,   // at the end of its sequence: it holds no Unoccupied slot
  // Robin Hood: at a key nearer its home than this position; the key cannot
  // lie further on.
  Stop,
};

// The slots a search for a key examines, in order: as many as the probes that
// search adds to the table's count.
struct OAHTProbePath {
  std::vector<std::uint32_t> Slots;
  OAHTProbeEnd End = OAHTProbeEnd::Home;
  // Where an Insert of the (absent) key would store it if it does not grow the
  // table first: the first Deleted slot examined, else the Unoccupied end.
  // Under Robin Hood, the first slot it would take (empty, a Deleted slot it
  // may reuse, or a key it would move on). None for a present key, and none
  // when the sequence holds no free slot.
  std::optional<std::uint32_t> InsertSlot;

  // The key's slot, the Unoccupied slot or the Stop slot the search ended at;
  // none at Home.
  [[nodiscard]] std::optional<std::uint32_t> EndSlot() const {
    if (End == OAHTProbeEnd::Home) return std::nullopt;
    return Slots.back();
  }
};

struct OAHTCounters {
  std::uint32_t Count = 0;
  std::uint32_t TableSize = 0;
  // Every slot examined since the table was built: 64 bits, since a few
  // thousand keys on one hash value pass 2^32.
  std::uint64_t Probes = 0;
  std::uint32_t Expansions = 0;
  HashFunction PrimaryHashFunc = nullptr;
  HashFunction SecondaryHashFunc = nullptr;
};

// What a counted search saw at a slot it examined.
enum class OAHTSeen : unsigned char {
  Empty,     // Unoccupied: the search ends there
  Deleted,   // a Mark tombstone: the search goes on
  OtherKey,  // occupied by another key
  Key,       // the key searched for
};

// Told of each step of a table's counted operations as it happens, for views
// that replay an operation slot by slot. A table has none by default; without
// one it pays a single test per search, not per slot. Key texts are valid only
// during the call (they may lie in a slot array about to be released). Calls
// must not throw or touch the table.
class OAHTObserver {
 public:
  virtual ~OAHTObserver() = default;
  // A counted search (insert, find, remove, re-insertion) examined Slot;
  // SlotKey is the slot's key when Seen is OtherKey or Key, else null.
  virtual void Examined(std::uint32_t /*Slot*/, OAHTSeen /*Seen*/,
                        const char * /*SlotKey*/) noexcept {}
  // Key was stored in Slot with probe count Probes.
  virtual void Placed(std::uint32_t /*Slot*/, const char * /*Key*/,
                      std::uint32_t /*Probes*/) noexcept {}
  // Robin Hood: Key took Slot with count Probes from Evicted, whose count there
  // was EvictedProbes; Evicted goes on along its own sequence.
  virtual void Displaced(std::uint32_t /*Slot*/, const char * /*Key*/, std::uint32_t /*Probes*/,
                         const char * /*Evicted*/, std::uint32_t /*EvictedProbes*/) noexcept {}
  // Remove took Key out of Slot: marked Deleted under Mark, else emptied.
  virtual void Removed(std::uint32_t /*Slot*/, const char * /*Key*/, bool /*Marked*/) noexcept {}
  // Pack took Key out of Slot to re-insert it; its search and placing follow.
  virtual void PackTaken(std::uint32_t /*Slot*/, const char * /*Key*/) noexcept {}
  // A key moved straight from one slot to another (backward-shift deletion).
  virtual void Moved(std::uint32_t /*From*/, std::uint32_t /*To*/, const char * /*Key*/,
                     std::uint32_t /*Probes*/) noexcept {}
  // A growth from OldSize to NewSize slots starts; its re-insertions follow,
  // on the new array.
  virtual void GrowthStarted(std::uint32_t /*OldSize*/, std::uint32_t /*NewSize*/) noexcept {}
  // The growth re-inserts Key, which sat in OldSlot of the old array.
  virtual void GrowthReinsert(std::uint32_t /*OldSlot*/, const char * /*Key*/) noexcept {}
  // The growth is over; Grown is false when it failed and the old array is back.
  virtual void GrowthEnded(bool /*Grown*/) noexcept {}
};

// Bytes of slot arrays all tables together may hold at once: every live table's
// array, on any thread, plus the arrays kept aside during growths. Defaults to
// the machine's physical memory: on Linux a larger allocation may succeed and
// then get the process killed when touched.
std::size_t GetSlotMemoryLimit() noexcept;
void SetSlotMemoryLimit(std::size_t Bytes) noexcept;  // for tests; 0 restores the default
// Bytes of slot arrays allocated now, counted against the limit.
[[nodiscard]] std::size_t GetSlotMemoryInUse() noexcept;

// Raw memory for slot arrays; null when the limit or the system refuses. The
// bytes are counted until ReleaseSlotMemory gives them back; reserving them
// is atomic, so tables built on several threads never pass the limit together.
// Large blocks are mapped on their own and asked for transparent huge pages: a
// table of millions of slots is probed at random, and with small pages nearly
// every probe would also miss the address translation cache.
void *AllocateSlotMemory(std::size_t Bytes) noexcept;
void ReleaseSlotMemory(void *Memory, std::size_t Bytes) noexcept;

// "Invalid initial table size <Size>: it must be from 3 to 2147483647.", Size
// as the caller names it (the value, or the text it was read from).
[[nodiscard]] std::string InvalidTableSizeMessage(std::string_view Size);

// LoadKey with strnlen and memcpy: for keys whose 32 bytes would reach into
// the next page, and where there is no wide load. Out of line: inlined where
// the key is a short literal, g++ warns about the copy on the path that
// literal never takes.
std::size_t LoadKeyPlain(const char *Key, char *Buffer) noexcept;

// Copies Key, cut to its first MAX_KEYLEN - 1 bytes, into the MAX_KEYLEN
// bytes of Buffer, zero bytes after it, and returns its length.
//
// Two 16-byte loads and a mask, no calls: the key is loaded with the bytes
// after it, and the bytes from its end (or from byte 31) are cleared. The
// bytes past the end are only read when they lie on the key's own page, which
// is mapped since the key's first byte is; they never reach the result. The
// sanitizers would take that read for an overflow, hence the attribute.
#if defined(__SSE2__) && !defined(__EMSCRIPTEN__)
// 32 bytes of ones, then 32 of zeros: the mask that keeps a key's first bytes
// is one load from here, cheaper than building it.
alignas(64) inline constexpr unsigned char KeyLoadMask[2 * MAX_KEYLEN] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

__attribute__((no_sanitize("address", "thread"))) inline std::size_t LoadKey(
    const char *Key, char *Buffer) noexcept {
  static_assert(MAX_KEYLEN == 32, "the wide load covers 32 bytes");
  constexpr std::uintptr_t Page = 4096;
  if ((reinterpret_cast<std::uintptr_t>(Key) & (Page - 1)) > Page - MAX_KEYLEN)
    return LoadKeyPlain(Key, Buffer);
  // The compiler must not judge the load by the object it sees (a short
  // literal, say): only the page matters.
  asm("" : "+r"(Key));
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Key));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Key + 16));
  const __m128i zero = _mm_setzero_si128();
  const auto zeros = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, zero))) |
                     static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, zero)))
                         << 16;
  // Byte 31 counts as the end: a longer key is cut there.
  const auto length = static_cast<std::uint32_t>(__builtin_ctz(zeros | 0x80000000u));
  // The 32 bytes from KeyLoadMask + 32 - length: length bytes of ones, then zeros.
  const unsigned char *mask = KeyLoadMask + MAX_KEYLEN - length;
  _mm_storeu_si128(reinterpret_cast<__m128i *>(Buffer),
                   _mm_and_si128(low, _mm_loadu_si128(reinterpret_cast<const __m128i *>(mask))));
  _mm_storeu_si128(
      reinterpret_cast<__m128i *>(Buffer + 16),
      _mm_and_si128(high, _mm_loadu_si128(reinterpret_cast<const __m128i *>(mask + 16))));
  return length;
}
#else
inline std::size_t LoadKey(const char *Key, char *Buffer) noexcept {
  return LoadKeyPlain(Key, Buffer);
}
#endif

// The smallest count at which an insert grows a table of Size slots: the
// least C with (C + 1) / Size > MaxLoadFactor in double arithmetic, the growth
// test as every insert states it. That test only turns from false to true as C
// rises (C + 1 is exact, and a correctly rounded division is monotonic), so
// "Count >= GrowthCount" decides exactly as it does for every count. For
// MaxLoadFactor in (0, 1] the result is at most Size.
[[nodiscard]] std::uint32_t GrowthCount(std::uint32_t Size, double MaxLoadFactor) noexcept;

// A key as a table takes it: cut to MAX_KEYLEN - 1 bytes and copied, zero
// bytes after it as in a slot, so that two keys are equal when their buffers
// are. Made by a table's Prepare, which also finds and fetches its home slot,
// for an Insert or Find a few keys later (see Prepare).
class OAHTKey {
 public:
  OAHTKey() noexcept = default;
  explicit OAHTKey(const char *Key) noexcept : Size(static_cast<std::uint32_t>(LoadKey(Key, Bytes))) {}
  [[nodiscard]] const char *Text() const noexcept { return Bytes; }
  [[nodiscard]] std::size_t Length() const noexcept { return Size; }

 private:
  template <typename>
  friend class OAHashTable;
  alignas(16) char Bytes[MAX_KEYLEN] = {};
  std::uint32_t Size = 0;
  // The home slot in a table of HomeTableSize slots; 0 for none (no table has
  // 0 slots). A home depends on the key and the size only.
  std::uint32_t Home = 0;
  std::uint32_t HomeTableSize = 0;
  // InsertMany only: the step found with the home; 0 for none.
  std::uint32_t Step = 0;
};

template <typename T>
class OAHashTable {
 public:
  explicit OAHashTable(const OAHTSettings<T> &Settings);
  ~OAHashTable();
  OAHashTable(const OAHashTable &) = delete;
  OAHashTable &operator=(const OAHashTable &) = delete;

  void Insert(const char *Key, const T &Data);
  void Remove(const char *Key);
  T &Find(const char *Key);
  void Clear();

  // Makes Key ready for an Insert or Find soon after: copied into Out as every
  // operation takes it, its home slot in the table as it now is hashed and
  // fetched into the cache. A loop over many keys that prepares each one some
  // keys ahead waits for memory once for many keys, not once per key. The
  // operations with a prepared key do exactly what they do with its text; they
  // use its home only while the table has the size it was found for, and call
  // the primary function again otherwise (and when it threw here).
  void Prepare(const char *Key, OAHTKey &Out) const noexcept;
  void Insert(const OAHTKey &Key, const T &Data);
  T &Find(const OAHTKey &Key);

  // The most keys InsertMany prepares ahead.
  static constexpr std::size_t MaxInsertAhead = 16;
  // Inserts keys 0 to Keys - 1 in order, key k's text being KeyAt(k) and its
  // data DataOf(text): slot for slot and count for count what Insert(text,
  // data) would do for each, one after another. With Ahead above 0 (at most
  // MaxInsertAhead) each key is prepared (Prepare) Ahead keys before its
  // insert, and the primary function of key k + Ahead runs before key k goes
  // in; with 0 each key is prepared as it goes in. On a stepped table (see
  // Stepped) a key's secondary function runs as it is prepared, just after
  // its primary, and its second slot is fetched too. A key whose insert throws
  // OAHashTableException goes to Failed(e), inside the handler, which may
  // rethrow it (throw;) to end the walk or return to go on. Then(k, probes)
  // follows every key, probes being what the key added to the table's total;
  // it returns false to end the walk after key k. Returns the keys walked.
  // The callbacks must not touch the table. One loop with everything inlined:
  // a call per key costs as much as a key's insert.
  template <typename KeyAt, typename DataOf, typename Failed, typename Then>
  std::size_t InsertMany(std::size_t Keys, std::size_t Ahead, KeyAt &&At, DataOf &&Data,
                         Failed &&OnFail, Then &&After);

  [[nodiscard]] OAHTCounters GetStats() const noexcept {
    return {
        Count, TableSize, Probes, Expansions, Settings.PrimaryHashFunc, Settings.SecondaryHashFunc};
  }
  // Valid until the next Insert or Remove (either may replace the array).
  [[nodiscard]] const OAHTSlot<T> *GetTable() const noexcept { return Slots.get(); }
  // The table's own copy of its settings (Mark forced, no secondary function
  // under quadratic probing).
  [[nodiscard]] const OAHTSettings<T> &GetSettings() const noexcept { return Settings; }
  // The walk a Find of Key would make, without counting it: no counter and no
  // slot's Probes field changes. Throws what a hash function throws.
  [[nodiscard]] OAHTProbePath ProbePath(const char *Key) const;

  // Whether Key is in the table, without counting the search.
  [[nodiscard]] bool Contains(const char *Key) const {
    const KeyRef key(Key);
    return Search(key, [](std::uint32_t) noexcept {}).End == OAHTProbeEnd::Key;
  }
  // Whether the next Insert grows the table before its search: whether
  // (Count + 1) / TableSize > MaxLoadFactor, decided through GrowthCount.
  [[nodiscard]] bool WouldGrow() const noexcept { return Count >= GrowAt; }
  [[nodiscard]] double MaxLoadFactor() const noexcept { return Settings.MaxLoadFactor; }
  [[nodiscard]] DeletionPolicy Policy() const noexcept { return Settings.Policy; }

  // The observer told of each step of the counted operations; null for none.
  // The table does not own it.
  void SetObserver(OAHTObserver *Watcher) noexcept { Observer = Watcher; }
  [[nodiscard]] OAHTObserver *GetObserver() const noexcept { return Observer; }

  // Throws InvalidSettings for settings the table refuses, as the constructor
  // does before it allocates anything.
  static void ValidateSettings(const OAHTSettings<T> &S);
  // Bytes of a slot array of Size slots.
  [[nodiscard]] static std::size_t SlotBytes(std::uint32_t Size) noexcept {
    return static_cast<std::size_t>(Size) * sizeof(OAHTSlot<T>);
  }

  // Nested growths (a growth whose re-insertion grows again) deeper than this
  // are refused as NoMemory: absurd factors would otherwise recurse until the
  // stack or the memory gives out.
  static constexpr int MaxGrowthNesting = 64;
  // The nested growths of one insert may together allocate this many times the
  // slots of its outermost growth (of at least NestedGrowthFloor slots), and
  // no more: past that the insert is refused as NoMemory too, in words of its
  // own, before its first growth (ForecastGrowth). With a load factor so small that every re-insertion grows and a
  // growth factor barely above 1, each growth re-inserts the keys of the one
  // before, and the growths of an insert double with every key: the window
  // froze after a dozen keys.
  static constexpr std::uint64_t NestedGrowthWork = 64;
  static constexpr std::uint64_t NestedGrowthFloor = 262144;

 private:
  // Tests set counters that honest use takes minutes to bring near a limit.
  friend struct OAHashTableTestAccess;

  // A key as the table sees it: always a copy, so a key read from a slot
  // that a growth releases stays valid.
  using KeyRef = OAHTKey;

  // Keys in slots are zero-padded like an OAHTKey (Store, PlaceRobinHood), so
  // equal keys are equal buffers: a fixed compare, no call.
  [[nodiscard]] static bool SameKey(const char *SlotKey, const KeyRef &Key) noexcept {
#if defined(__SSE2__) && !defined(__EMSCRIPTEN__)
    // Two 16-byte compares; the key's halves stay in registers along a walk.
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(SlotKey));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(SlotKey + 16));
    const __m128i b0 = _mm_load_si128(reinterpret_cast<const __m128i *>(Key.Bytes));
    const __m128i b1 = _mm_load_si128(reinterpret_cast<const __m128i *>(Key.Bytes + 16));
    return _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a0, b0), _mm_cmpeq_epi8(a1, b1))) ==
           0xFFFF;
#else
    std::uint64_t a[4], b[4];
    std::memcpy(a, SlotKey, sizeof a);
    std::memcpy(b, Key.Bytes, sizeof b);
    return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (a[3] ^ b[3])) == 0;
#endif
  }
  static_assert(MAX_KEYLEN == 4 * sizeof(std::uint64_t), "SameKey compares four words");

  struct SlotRelease {
    std::uint32_t Size = 0;
    void operator()(OAHTSlot<T> *Array) const noexcept {
      if constexpr (!std::is_trivially_destructible_v<OAHTSlot<T>>)
        for (std::uint32_t i = 0; i < Size; ++i) Array[i].~OAHTSlot<T>();
      ReleaseSlotMemory(Array, SlotBytes(Size));
    }
  };
  using SlotArray = std::unique_ptr<OAHTSlot<T>[], SlotRelease>;
  static_assert(alignof(OAHTSlot<T>) <= alignof(std::max_align_t),
                "slot memory comes from malloc or mmap, aligned for any standard type");

  std::uint32_t TableSize = 0;
  std::uint32_t Count = 0;
  std::uint32_t GrowAt = 0;  // GrowthCount(TableSize, MaxLoadFactor); see SetSize
  std::uint32_t Expansions = 0;
  std::uint64_t Probes = 0;
  SlotArray Slots;
  OAHTSettings<T> Settings;
  int GrowthDepth = 0;  // growths in progress (not part of the table's state)
  // Robin Hood: false once a key had to take a slot against the order that
  // lets a search stop early (see PlaceRobinHood); searches then walk on. A
  // growth or Clear starts afresh.
  bool StopsSound = true;
  struct Eviction {
    std::uint32_t Index;
    OAHTSlot<T> Was;
  };
  std::vector<Eviction> Evictions;  // of the Robin Hood insert in progress, reused
  OAHTObserver *Observer = nullptr;

  // Every change of TableSize goes through here, so GrowAt always matches it.
  void SetSize(std::uint32_t Size) noexcept {
    TableSize = Size;
    GrowAt = GrowthCount(Size, Settings.MaxLoadFactor);
  }
  [[noreturn, gnu::cold, gnu::noinline]] static void Fail(OAHTErrorCode Code,
                                                         const char *Message) {
    throw OAHashTableException(Code, Message);
  }
  static SlotArray AllocateSlots(std::uint32_t Size, const char *FailMessage);
  void InitTable() noexcept;
  struct SearchEnd {
    OAHTProbeEnd End;
    std::int64_t Candidate;  // as Search describes; -1 for none
    std::uint32_t Examined;
    std::uint32_t CandidatePosition = 0;  // Robin Hood: the candidate's place on the sequence
  };
  [[nodiscard]] ProbeSequence SequenceOf(const char *Key) const {
    return ProbeSequence::Of(Key, TableSize, Settings.PrimaryHashFunc, Settings.SecondaryHashFunc,
                             Settings.QuadraticProbing);
  }
  // A prepared key's home, when Prepare found it for this size.
  [[nodiscard]] ProbeSequence SequenceOf(const KeyRef &Key) const {
    if (Key.HomeTableSize != TableSize) return SequenceOf(Key.Text());
    return ProbeSequence::From(Key.Home, Key.Text(), TableSize, Settings.SecondaryHashFunc,
                               Settings.QuadraticProbing);
  }
  template <typename Visit>
  SearchEnd Search(const KeyRef &Key, Visit &&OnProbe) const;
  [[nodiscard]] OAHTSeen SeenAt(std::uint32_t Index, const KeyRef &Key) const noexcept;
  std::int64_t IndexOf(const KeyRef &Key, SearchEnd &End);
  void InsertKey(const KeyRef &Key, const T &Data);
  // Whether an operation may take the one-walk paths below: a stepped
  // sequence (linear probing or double hashing) without Robin Hood, watched by
  // no observer. The general path does the same with every case in it.
  [[nodiscard]] bool Stepped() const noexcept {
    return Observer == nullptr && !Settings.RobinHood && !Settings.QuadraticProbing;
  }
  // The sequence of Key on a stepped table, from its prepared home when it
  // has one for this size.
  [[nodiscard]] ProbeSequence SteppedSequence(const KeyRef &Key) const {
    const std::uint32_t home =
        Key.HomeTableSize == TableSize ? Key.Home : Settings.PrimaryHashFunc(Key.Bytes, TableSize);
    return ProbeSequence::From(home, Key.Bytes, TableSize, Settings.SecondaryHashFunc);
  }
  [[gnu::always_inline]] void InsertStepped(const KeyRef &Key, const T &Data);
  [[gnu::always_inline]] std::uint32_t InsertSteppedAlong(const ProbeSequence &Sequence,
                                                          const KeyRef &Key, const T &Data);
  T &FindStepped(const KeyRef &Key);
  [[gnu::always_inline]] void PrepareKey(const char *Key, OAHTKey &Out) const noexcept;
  [[gnu::always_inline]] void PrepareStep(OAHTKey &Out) const noexcept;
  [[noreturn, gnu::cold, gnu::noinline]] void FailNoFreeSlot() const;
  bool Place(const KeyRef &Key, const T &Data);
  bool PlaceRobinHood(const KeyRef &Key, const T &Data, const SearchEnd &End);
  void Store(std::uint32_t Index, const KeyRef &Key, const T &Data) noexcept;
  // Store without telling the observer, for the paths that have none.
  void StoreUnwatched(std::uint32_t Index, const KeyRef &Key, const T &Data) noexcept;
  // What a growth replaced, kept until the insert that started it has placed
  // its key, so that an insert with no free slot can hand the table back.
  struct GrowthUndo {
    SlotArray Old;
    std::uint32_t Size = 0, Count = 0, Expansions = 0;
    bool StopsSound = true;
  };
  GrowthUndo GrowTable();
  [[nodiscard]] std::uint32_t GrownSize(std::uint32_t Size) const;
  // How a growth with nested growths would end; see its definition.
  enum class GrowthForecast : unsigned char { Ends, NoMemory, TooManyGrowths };
  [[nodiscard]] GrowthForecast ForecastGrowth(std::uint32_t &Size, std::uint32_t Keys, int Depth,
                                              std::size_t Held, std::uint64_t &Budget) const;
  void Restore(GrowthUndo &Grown) noexcept;
  void BackwardShift(std::uint32_t Removed) noexcept;
  void ReinsertAfterPack(const OAHTSlot<T> &Taken, std::uint32_t From);
};

// ---------------------------------------------------------------------------

template <typename T>
void OAHashTable<T>::ValidateSettings(const OAHTSettings<T> &S) {
  if (S.InitialTableSize < MinTableSize)
    throw OAHashTableException(OAHTErrorCode::InvalidSettings,
                               InvalidTableSizeMessage(std::to_string(S.InitialTableSize)));
  if (!(S.MaxLoadFactor > 0.0 && S.MaxLoadFactor <= 1.0))
    Fail(OAHTErrorCode::InvalidSettings,
         "Invalid maximum load factor: it must be above 0 and at most 1.");
  if (!(S.GrowthFactor > 1.0) || std::isinf(S.GrowthFactor))
    Fail(OAHTErrorCode::InvalidSettings,
         "Invalid growth factor: it must be a finite number above 1.");
  if (S.PrimaryHashFunc == nullptr)
    Fail(OAHTErrorCode::InvalidSettings, "Invalid settings: a primary hash function is required.");
}

template <typename T>
OAHashTable<T>::OAHashTable(const OAHTSettings<T> &S) : Settings(S) {
  ValidateSettings(S);
  SetSize(GetClosestPrime(static_cast<std::uint32_t>(Settings.InitialTableSize)));
  Slots = AllocateSlots(TableSize, "Insufficient memory to create table.");
  if (Settings.QuadraticProbing) Settings.SecondaryHashFunc = nullptr;
  if (Settings.SecondaryHashFunc != nullptr || Settings.QuadraticProbing)
    Settings.Policy = DeletionPolicy::Mark;
  InitTable();
}

template <typename T>
OAHashTable<T>::~OAHashTable() {
  if (Settings.FreeProc != nullptr) Clear();
}

// The limit counts this table's own array too, and during a growth the arrays
// still held by the growths in progress: they are allocated until released.
template <typename T>
typename OAHashTable<T>::SlotArray OAHashTable<T>::AllocateSlots(std::uint32_t Size,
                                                                 const char *FailMessage) {
  void *memory = AllocateSlotMemory(SlotBytes(Size));
  if (memory == nullptr) Fail(OAHTErrorCode::NoMemory, FailMessage);
  auto *first = static_cast<OAHTSlot<T> *>(memory);
  // Default-initialised: only State is written (InitTable), as a fresh slot needs.
  for (std::uint32_t i = 0; i < Size; ++i) new (first + i) OAHTSlot<T>;
  return SlotArray(first, SlotRelease{Size});
}

template <typename T>
void OAHashTable<T>::InitTable() noexcept {
  OAHTSlot<T> *s = Slots.get();
  for (std::uint32_t i = 0; i < TableSize; ++i) s[i].State = OAHTSlotState::Unoccupied;
  Count = 0;
  StopsSound = true;
}

// The one search: walks the key's probe sequence and calls OnProbe with every
// slot it examines. The candidate is the first Deleted slot met, else the
// Unoccupied slot that ends the search, else the key's own slot.
//
// Robin Hood keeps this order along every sequence: a key at position p passed
// only slots holding keys at least as far from their own homes (count >= the
// position there), or Deleted slots. So a key nearer its home than the current
// position ends the search (Stop), unless StopsSound says a Deleted slot was
// once reused against that order. The candidate is then the first slot the key
// would take: Unoccupied, a Deleted slot whose old count is at most the
// position (no key behind it got that far), or a key with a smaller count.
template <typename T>
template <typename Visit>
typename OAHashTable<T>::SearchEnd OAHashTable<T>::Search(const KeyRef &Key,
                                                          Visit &&OnProbe) const {
  ProbeSequence sequence = SequenceOf(Key);
  const OAHTSlot<T> *array = Slots.get();
  // Under double hashing the second probe lands far away: fetch it while the
  // home slot is being read, so a collision costs one memory wait, not two. A
  // prepared key's home is already here, and the fetch would only add to the
  // traffic of the keys being prepared meanwhile.
  if (sequence.Step() > 1 && Key.HomeTableSize != TableSize)
    __builtin_prefetch(&array[sequence.After(sequence.Home())]);
  std::int64_t candidate = -1;
  std::uint32_t examined = 0;
  if (Settings.RobinHood) {
    SearchEnd end{OAHTProbeEnd::Home, -1, 0};
    const bool stops = StopsSound;
    do {
      const std::uint32_t i = sequence.Slot();
      const std::uint32_t position = ++end.Examined;
      OnProbe(i);
      const OAHTSlot<T> &slot = array[i];
      const bool occupied = slot.State == OAHTSlotState::Occupied;
      if (occupied && SameKey(slot.Key, Key)) {
        end.End = OAHTProbeEnd::Key;
        end.Candidate = i;
        end.CandidatePosition = position;
        return end;
      }
      const bool nearer = occupied && static_cast<std::uint32_t>(slot.Probes) < position;
      if (end.Candidate < 0 &&
          ((!occupied && (slot.State == OAHTSlotState::Unoccupied ||
                          static_cast<std::uint32_t>(slot.Probes) <= position)) ||
           nearer)) {
        end.Candidate = i;
        end.CandidatePosition = position;
      }
      if (slot.State == OAHTSlotState::Unoccupied) {
        end.End = OAHTProbeEnd::Empty;
        return end;
      }
      if (nearer && stops) {
        end.End = OAHTProbeEnd::Stop;
        return end;
      }
    } while (sequence.Next());
    return end;
  }
  do {
    const std::uint32_t i = sequence.Slot();
    ++examined;
    OnProbe(i);
    const OAHTSlot<T> &slot = array[i];
    if (slot.State == OAHTSlotState::Unoccupied)
      return {OAHTProbeEnd::Empty, candidate < 0 ? i : candidate, examined};
    if (slot.State == OAHTSlotState::Deleted) {
      if (candidate < 0) candidate = i;
    } else if (SameKey(slot.Key, Key)) {
      return {OAHTProbeEnd::Key, i, examined};
    }
  } while (sequence.Next());
  return {OAHTProbeEnd::Home, candidate, examined};
}

// Search, counting each examined slot into Probes. The search's probe count is
// written into the candidate (nothing is written when the sequence ends without
// an Unoccupied slot). Under Robin Hood only a found key's slot gets it: the
// counts of the others are their keys' places, which searches rely on.
// Returns the key's slot, or -1.
template <typename T>
std::int64_t OAHashTable<T>::IndexOf(const KeyRef &Key, SearchEnd &End) {
  // Two walks rather than a test per slot: the insert path is timed.
  const SearchEnd end =
      Observer == nullptr
          ? Search(Key, [](std::uint32_t) noexcept {})
          : Search(Key, [this, &Key](std::uint32_t Slot) noexcept {
              const OAHTSeen seen = SeenAt(Slot, Key);
              Observer->Examined(Slot, seen,
                                 seen == OAHTSeen::OtherKey || seen == OAHTSeen::Key
                                     ? Slots[Slot].Key
                                     : nullptr);
            });
  Probes += end.Examined;
  End = end;
  if (end.End == OAHTProbeEnd::Home) return -1;
  if (Settings.RobinHood && end.End != OAHTProbeEnd::Key) return -1;
  Slots[static_cast<std::uint32_t>(end.Candidate)].Probes = static_cast<std::int32_t>(end.Examined);
  return end.End == OAHTProbeEnd::Key ? end.Candidate : -1;
}

template <typename T>
OAHTSeen OAHashTable<T>::SeenAt(std::uint32_t Index, const KeyRef &Key) const noexcept {
  const OAHTSlot<T> &slot = Slots[Index];
  if (slot.State == OAHTSlotState::Unoccupied) return OAHTSeen::Empty;
  if (slot.State == OAHTSlotState::Deleted) return OAHTSeen::Deleted;
  return SameKey(slot.Key, Key) ? OAHTSeen::Key : OAHTSeen::OtherKey;
}

template <typename T>
OAHTProbePath OAHashTable<T>::ProbePath(const char *Key) const {
  const KeyRef key(Key);
  OAHTProbePath path;
  const SearchEnd end = Search(key, [&path](std::uint32_t Slot) { path.Slots.push_back(Slot); });
  path.End = end.End;
  if (end.End != OAHTProbeEnd::Key && end.Candidate >= 0)
    path.InsertSlot = static_cast<std::uint32_t>(end.Candidate);
  return path;
}

template <typename T>
inline void OAHashTable<T>::StoreUnwatched(std::uint32_t Index, const KeyRef &Key,
                                           const T &Data) noexcept {
  OAHTSlot<T> &slot = Slots[Index];
  std::memcpy(slot.Key, Key.Bytes, MAX_KEYLEN);  // zero-padded, as SameKey needs
  slot.Data = Data;
  slot.State = OAHTSlotState::Occupied;
  ++Count;
}

template <typename T>
void OAHashTable<T>::Store(std::uint32_t Index, const KeyRef &Key, const T &Data) noexcept {
  StoreUnwatched(Index, Key, Data);
  if (Observer != nullptr)
    Observer->Placed(Index, Slots[Index].Key, static_cast<std::uint32_t>(Slots[Index].Probes));
}

// Search and store without a growth test. False when the sequence held no
// candidate at all (quadratic probing, or an untested, non-prime size); the
// slots are then as they were.
template <typename T>
bool OAHashTable<T>::Place(const KeyRef &Key, const T &Data) {
  SearchEnd end;
  if (IndexOf(Key, end) >= 0) Fail(OAHTErrorCode::DuplicateKey, "The key already exists.");
  if (Settings.RobinHood) return PlaceRobinHood(Key, Data, end);
  if (end.Candidate < 0) return false;
  Store(static_cast<std::uint32_t>(end.Candidate), Key, Data);
  return true;
}

// Robin Hood: the new key takes the search's candidate with its position there
// as its count. A key it displaces goes on from the next slot of its own
// sequence with its count plus one, under the same rule, until one lands in a
// free slot; each slot those walks examine counts in Probes (the new key's own
// slots were counted by the search).
//
// Under quadratic probing a displaced key may find no free slot on its half of
// the table, and a Deleted slot may be the only free one left on the new key's
// sequence yet too near to take in order. Either way every move is undone and
// the new key takes the first free slot of its own sequence against the order
// (StopsSound); only a sequence with none at all fails.
template <typename T>
bool OAHashTable<T>::PlaceRobinHood(const KeyRef &Key, const T &Data, const SearchEnd &End) {
  OAHTSlot<T> carried;
  std::memcpy(carried.Key, Key.Bytes, MAX_KEYLEN);
  carried.Data = Data;
  carried.State = OAHTSlotState::Occupied;
  const auto examined = [this](std::uint32_t Index) noexcept {
    ++Probes;
    if (Observer == nullptr) return;
    const OAHTSlot<T> &slot = Slots[Index];
    const bool other = slot.State == OAHTSlotState::Occupied;
    Observer->Examined(Index,
                       other                                     ? OAHTSeen::OtherKey
                       : slot.State == OAHTSlotState::Deleted ? OAHTSeen::Deleted
                                                                 : OAHTSeen::Empty,
                       other ? slot.Key : nullptr);
  };
  const auto put = [this](std::uint32_t Index, const OAHTSlot<T> &Carried) noexcept {
    Slots[Index] = Carried;
    ++Count;
    if (Observer != nullptr)
      Observer->Placed(Index, Slots[Index].Key, static_cast<std::uint32_t>(Carried.Probes));
  };

  std::int64_t at = End.Candidate;
  std::uint32_t position = End.CandidatePosition;
  Evictions.clear();
  try {
    while (at >= 0) {
      OAHTSlot<T> &slot = Slots[static_cast<std::uint32_t>(at)];
      carried.Probes = static_cast<std::int32_t>(position);
      if (slot.State != OAHTSlotState::Occupied) {
        put(static_cast<std::uint32_t>(at), carried);
        return true;
      }
      Evictions.push_back({static_cast<std::uint32_t>(at), slot});  // may throw: nothing moved yet
      const OAHTSlot<T> evicted = slot;
      slot = carried;
      if (Observer != nullptr)
        Observer->Displaced(static_cast<std::uint32_t>(at), slot.Key, position, evicted.Key,
                            static_cast<std::uint32_t>(evicted.Probes));
      carried = evicted;

      ProbeSequence sequence = SequenceOf(carried.Key);
      sequence.Seek(static_cast<std::uint32_t>(carried.Probes));
      at = -1;
      while (at < 0 && sequence.Next()) {
        const std::uint32_t i = sequence.Slot();
        const std::uint32_t p = sequence.Position();
        examined(i);
        const OAHTSlot<T> &next = Slots[i];
        if (next.State == OAHTSlotState::Unoccupied ||
            static_cast<std::uint32_t>(next.Probes) < p ||
            (next.State == OAHTSlotState::Deleted && static_cast<std::uint32_t>(next.Probes) <= p)) {
          at = i;
          position = p;
        }
      }
    }
  } catch (...) {
    for (auto e = Evictions.rbegin(); e != Evictions.rend(); ++e) Slots[e->Index] = e->Was;
    throw;
  }
  for (auto e = Evictions.rbegin(); e != Evictions.rend(); ++e) Slots[e->Index] = e->Was;

  // The first free slot on the new key's own sequence; the slots past the
  // search's end are examined now.
  ProbeSequence sequence = SequenceOf(Key);
  do {
    const std::uint32_t i = sequence.Slot();
    if (sequence.Position() > End.Examined) examined(i);
    if (Slots[i].State == OAHTSlotState::Occupied) continue;
    std::memcpy(carried.Key, Key.Bytes, MAX_KEYLEN);
    carried.Data = Data;
    carried.Probes = static_cast<std::int32_t>(sequence.Position());
    StopsSound = false;
    put(i, carried);
    return true;
  } while (sequence.Next());
  return false;
}

template <typename T>
void OAHashTable<T>::InsertKey(const KeyRef &Key, const T &Data) {
  // The growth test precedes the search, so an insert that fails as a
  // duplicate may have grown the table. One that finds no free slot hands back
  // the table and counters it had.
  const std::uint64_t probesBefore = Probes;
  GrowthUndo grown;
  if (WouldGrow()) grown = GrowTable();
  if (!Place(Key, Data)) {
    Restore(grown);
    Probes = probesBefore;
    FailNoFreeSlot();
  }
}

template <typename T>
void OAHashTable<T>::FailNoFreeSlot() const {
  Fail(OAHTErrorCode::NoFreeSlot,
       Settings.QuadraticProbing
           ? "No free slot on the key's probe sequence (quadratic probing reaches only half "
             "the slots)."
           : "No free slot on the key's probe sequence (the table size is not a tested prime).");
}

// InsertKey, IndexOf, Search and Place in one walk, for an insert that does
// not grow the table on a stepped table (see Stepped): the same slots
// examined, the same counts written, the same failures. Nearly every insert
// takes this path, and a call per layer costs as much as the work.
template <typename T>
inline void OAHashTable<T>::InsertStepped(const KeyRef &Key, const T &Data) {
  const ProbeSequence sequence = SteppedSequence(Key);
  if (sequence.Step() > 1 && Key.HomeTableSize != TableSize)
    __builtin_prefetch(&Slots[sequence.After(sequence.Home())]);  // as Search does
  InsertSteppedAlong(sequence, Key, Data);
}

// InsertStepped along Key's sequence, found by the caller; returns the probes
// it added. A stepped table has no observer to tell.
template <typename T>
inline std::uint32_t OAHashTable<T>::InsertSteppedAlong(const ProbeSequence &Sequence,
                                                        const KeyRef &Key, const T &Data) {
  OAHTSlot<T> *const array = Slots.get();
  const std::uint32_t home = Sequence.Home();
  std::int64_t candidate = -1;
  std::uint32_t examined = 0;
  std::uint32_t i = home;
  do {
    ++examined;
    OAHTSlot<T> &slot = array[i];
    if (slot.State == OAHTSlotState::Unoccupied) {
      const auto at = candidate < 0 ? i : static_cast<std::uint32_t>(candidate);
      Probes += examined;
      array[at].Probes = static_cast<std::int32_t>(examined);
      StoreUnwatched(at, Key, Data);
      return examined;
    }
    if (slot.State == OAHTSlotState::Deleted) {
      if (candidate < 0) candidate = i;
    } else if (SameKey(slot.Key, Key)) {
      Probes += examined;
      slot.Probes = static_cast<std::int32_t>(examined);
      Fail(OAHTErrorCode::DuplicateKey, "The key already exists.");
    }
    i = Sequence.After(i);
  } while (i != home);
  // Back home without an Unoccupied slot: no count is written.
  if (candidate < 0) FailNoFreeSlot();
  Probes += examined;
  StoreUnwatched(static_cast<std::uint32_t>(candidate), Key, Data);
  return examined;
}

// IndexOf and Find in one walk on a stepped table (see InsertStepped).
template <typename T>
T &OAHashTable<T>::FindStepped(const KeyRef &Key) {
  const ProbeSequence sequence = SteppedSequence(Key);
  OAHTSlot<T> *const array = Slots.get();
  const std::uint32_t home = sequence.Home();
  if (sequence.Step() > 1 && Key.HomeTableSize != TableSize)
    __builtin_prefetch(&array[sequence.After(home)]);
  std::int64_t candidate = -1;
  std::uint32_t examined = 0;
  std::uint32_t i = home;
  do {
    ++examined;
    OAHTSlot<T> &slot = array[i];
    if (slot.State == OAHTSlotState::Unoccupied) {
      Probes += examined;
      array[candidate < 0 ? i : static_cast<std::uint32_t>(candidate)].Probes =
          static_cast<std::int32_t>(examined);
      Fail(OAHTErrorCode::KeyNotFound, "Item not found in table.");
    }
    if (slot.State == OAHTSlotState::Deleted) {
      if (candidate < 0) candidate = i;
    } else if (SameKey(slot.Key, Key)) {
      Probes += examined;
      slot.Probes = static_cast<std::int32_t>(examined);
      return slot.Data;
    }
    i = sequence.After(i);
  } while (i != home);
  Probes += examined;
  Fail(OAHTErrorCode::KeyNotFound, "Item not found in table.");
}

template <typename T>
void OAHashTable<T>::Restore(GrowthUndo &Grown) noexcept {
  if (!Grown.Old) return;
  Slots = std::move(Grown.Old);
  SetSize(Grown.Size);
  Count = Grown.Count;
  Expansions = Grown.Expansions;
  StopsSound = Grown.StopsSound;
}

// The growth at the start of InsertKey releases the slot array, and the caller
// may have read the key or the data from it (GetTable, Find): copy them first
// (a KeyRef is a copy).
template <typename T>
void OAHashTable<T>::Insert(const char *Key, const T &Data) {
  const KeyRef key(Key);
  if (Stepped() && !WouldGrow()) return InsertStepped(key, Data);  // no growth: Data stays
  const T data = Data;
  InsertKey(key, data);
}

template <typename T>
void OAHashTable<T>::Insert(const OAHTKey &Key, const T &Data) {
  if (Stepped() && !WouldGrow()) return InsertStepped(Key, Data);
  const T data = Data;
  InsertKey(Key, data);
}

template <typename T>
void OAHashTable<T>::Prepare(const char *Key, OAHTKey &Out) const noexcept {
  PrepareKey(Key, Out);
}

template <typename T>
inline void OAHashTable<T>::PrepareKey(const char *Key, OAHTKey &Out) const noexcept {
  Out.Size = static_cast<std::uint32_t>(LoadKey(Key, Out.Bytes));
  Out.HomeTableSize = 0;
  Out.Step = 0;
  try {
    const std::uint32_t home = Settings.PrimaryHashFunc(Out.Bytes, TableSize);
    Out.Home = home < TableSize ? home : home % TableSize;
  } catch (...) {
    return;  // the operation calls the function again, and fails in its turn
  }
  Out.HomeTableSize = TableSize;
  // A slot may straddle two cache lines; its State lies near its end.
  __builtin_prefetch(&Slots[Out.Home]);
  __builtin_prefetch(&Slots[Out.Home].Probes);
}

// The step of a key prepared on a stepped table, and under double hashing its
// second slot fetched as well: at a load of one half, a third of the keys
// probe it, and each would wait for memory there.
template <typename T>
inline void OAHashTable<T>::PrepareStep(OAHTKey &Out) const noexcept {
  if (Out.HomeTableSize != TableSize) return;
  if (Settings.SecondaryHashFunc == nullptr) {
    Out.Step = 1;
    return;
  }
  try {
    const ProbeSequence sequence(
        Out.Home, ProbeSequence::HashedStep(Settings.SecondaryHashFunc, Out.Bytes, TableSize),
        TableSize);
    Out.Step = sequence.Step();
    const std::uint32_t second = sequence.After(Out.Home);
    __builtin_prefetch(&Slots[second]);
    __builtin_prefetch(&Slots[second].Probes);
  } catch (...) {
    // The insert calls the function again, and fails in its turn.
  }
}

template <typename T>
template <typename KeyAt, typename DataOf, typename Failed, typename Then>
std::size_t OAHashTable<T>::InsertMany(std::size_t Keys, std::size_t Ahead, KeyAt &&At,
                                       DataOf &&Data, Failed &&OnFail, Then &&After) {
  if (Ahead > MaxInsertAhead) Ahead = MaxInsertAhead;
  // Key k + Ahead is prepared before key k goes in, so that its fetch is under
  // way while this insert waits: a ring of twice the most keys ahead.
  constexpr std::size_t Ring = 2 * MaxInsertAhead;
  struct Ready {
    OAHTKey Key;
    const char *Text;
  };
  std::array<Ready, Ring> ready;
  // Nothing the walk does changes the observer or the probing.
  const bool stepped = Stepped();
  const auto prepare = [&](std::size_t K) {
    Ready &r = ready[K % Ring];
    r.Text = At(K);
    PrepareKey(r.Text, r.Key);
    if (stepped) PrepareStep(r.Key);
  };
  // Every case but the common one, out of the loop.
  const auto general = [&](const Ready &R) __attribute__((noinline)) {
    const std::uint64_t before = Probes;
    try {
      if (!stepped || WouldGrow())
        InsertKey(R.Key, Data(R.Text));
      else
        InsertStepped(R.Key, Data(R.Text));
    } catch (const OAHashTableException &e) {
      OnFail(e);
    }
    return Probes - before;
  };
  // Key K goes in; returns the probes it added.
  const auto insert = [&](std::size_t K) -> std::uint64_t {
    const Ready &r = ready[K % Ring];
    const bool found = r.Key.HomeTableSize == TableSize && r.Key.Step != 0;
    if (!stepped || WouldGrow() || !found) [[unlikely]]
      return general(r);
    // InsertStepped with the home and step found for this size, as nearly
    // every key has them.
    if (r.Key.Home >= TableSize) __builtin_unreachable();  // Prepare folded it
    const std::uint64_t before = Probes;
    try {
      return InsertSteppedAlong(ProbeSequence(r.Key.Home, r.Key.Step, TableSize), r.Key,
                                Data(r.Text));
    } catch (const OAHashTableException &e) {
      OnFail(e);
    }
    return Probes - before;
  };
  // One loop per way of preparing, so that no key tests which way is taken.
  std::size_t k = 0;
  if (Ahead == 0) {
    for (; k < Keys; ++k) {
      prepare(k);
      if (!After(k, insert(k))) return k + 1;
    }
    return Keys;
  }
  for (std::size_t j = 0; j < std::min(Keys, Ahead); ++j) prepare(j);
  for (; k + Ahead < Keys; ++k) {
    prepare(k + Ahead);
    if (!After(k, insert(k))) return k + 1;
  }
  for (; k < Keys; ++k)
    if (!After(k, insert(k))) return k + 1;
  return Keys;
}

// The size a growth from Size goes to; 0 past the largest a table may have.
template <typename T>
std::uint32_t OAHashTable<T>::GrownSize(std::uint32_t Size) const {
  double wanted = std::ceil(static_cast<double>(Size) * Settings.GrowthFactor);
  if (!(wanted <= 4294967294.0)) return 0;
  // A factor barely above 1 can round back to the same size; always enlarge.
  if (wanted <= static_cast<double>(Size)) wanted = static_cast<double>(Size) + 1.0;
  return GetClosestPrime(static_cast<std::uint32_t>(wanted));
}

// A growth re-inserts the keys with the full Insert, so while the new array
// is still too small for them at the maximum load a re-insertion grows it
// again, nested, holding on to the arrays before it. Below a maximum load of
// about 1 / the largest size that never ends well: each key doubles the
// growths, and five keys filled memory to its limit before the growth failed.
// This follows GrowTable's steps on the counts alone, without allocating, for
// a growth from Size with Keys keys: Size becomes the size it would end at,
// or the result tells why it would fail (Held: the bytes held meanwhile;
// Budget: the slots its nested growths may still allocate).
template <typename T>
typename OAHashTable<T>::GrowthForecast OAHashTable<T>::ForecastGrowth(
    std::uint32_t &Size, std::uint32_t Keys, int Depth, std::size_t Held,
    std::uint64_t &Budget) const {
  const std::uint32_t grown = Depth >= MaxGrowthNesting ? 0 : GrownSize(Size);
  if (grown == 0) return GrowthForecast::NoMemory;
  if (Depth > 0) {
    if (grown > Budget) return GrowthForecast::TooManyGrowths;
    Budget -= grown;
  }
  const std::size_t limit = GetSlotMemoryLimit(), bytes = SlotBytes(grown);
  if (bytes > limit || Held > limit - bytes) return GrowthForecast::NoMemory;
  Size = grown;
  for (std::uint32_t placed = 0; placed < Keys;) {
    const std::uint32_t growAt = GrowthCount(Size, Settings.MaxLoadFactor);
    if (placed < growAt) {  // these go in without a growth
      placed = std::min(Keys, growAt);
      continue;
    }
    const GrowthForecast nested =
        ForecastGrowth(Size, placed, Depth + 1, Held + SlotBytes(Size), Budget);
    if (nested != GrowthForecast::Ends) return nested;
    ++placed;
  }
  return GrowthForecast::Ends;
}

// Re-inserts every occupied key into a larger array with the full Insert, so a
// re-insertion may grow again (a nested growth). Any failure, at any depth,
// hands back the array, size, count and expansions the table had before.
// Returns what it replaced, for InsertKey to release or hand back.
template <typename T>
typename OAHashTable<T>::GrowthUndo OAHashTable<T>::GrowTable() {
  const char *const noMemory = "Insufficient memory to grow table.";
  const char *const tooMany =
      "Too many growths for one insert: the growth factor is too close to 1 for the maximum "
      "load factor.";
  if (GrowthDepth >= MaxGrowthNesting) Fail(OAHTErrorCode::NoMemory, noMemory);

  const std::uint32_t newSize = GrownSize(TableSize);
  if (newSize == 0) Fail(OAHTErrorCode::NoMemory, noMemory);
  // Nesting ahead: whether the whole of it can end is known before any of it.
  // The forecast takes the steps the growth will take, so the nested growths
  // it allows need no check of their own.
  if (GrowthDepth == 0 && GrowthCount(newSize, Settings.MaxLoadFactor) < Count) {
    std::uint32_t size = TableSize;
    std::uint64_t budget = NestedGrowthWork * std::max<std::uint64_t>(newSize, NestedGrowthFloor);
    switch (ForecastGrowth(size, Count, 0, GetSlotMemoryInUse(), budget)) {
      case GrowthForecast::Ends:
        break;
      case GrowthForecast::NoMemory:
        Fail(OAHTErrorCode::NoMemory, noMemory);
      case GrowthForecast::TooManyGrowths:
        Fail(OAHTErrorCode::NoMemory, tooMany);
    }
  }

  SlotArray fresh = AllocateSlots(newSize, noMemory);
  const std::uint32_t oldSize = TableSize, oldCount = Count, oldExpansions = Expansions;
  const bool oldStops = StopsSound;
  SlotArray old = std::move(Slots);
  Slots = std::move(fresh);
  SetSize(newSize);
  InitTable();
  ++GrowthDepth;
  if (Observer != nullptr) Observer->GrowthStarted(oldSize, newSize);
  try {
    const OAHTSlot<T> *o = old.get();
    for (std::uint32_t i = 0; i < oldSize; ++i) {
      if (o[i].State != OAHTSlotState::Occupied) continue;
      const KeyRef key(o[i].Key);
      if (Observer != nullptr) Observer->GrowthReinsert(i, key.Text());
      InsertKey(key, o[i].Data);
    }
  } catch (...) {
    if (Observer != nullptr) Observer->GrowthEnded(false);
    --GrowthDepth;
    Slots = std::move(old);
    SetSize(oldSize);
    Count = oldCount;
    Expansions = oldExpansions;
    StopsSound = oldStops;
    throw;
  }
  --GrowthDepth;
  ++Expansions;
  if (Observer != nullptr) Observer->GrowthEnded(true);
  return {std::move(old), oldSize, oldCount, oldExpansions, oldStops};
}

template <typename T>
void OAHashTable<T>::Remove(const char *Key) {
  const KeyRef key(Key);
  SearchEnd end;
  const std::int64_t index = IndexOf(key, end);
  if (index < 0) Fail(OAHTErrorCode::KeyNotFound, "Key not in table.");
  OAHTSlot<T> &slot = Slots[static_cast<std::uint32_t>(index)];
  --Count;
  if (Settings.FreeProc != nullptr) Settings.FreeProc(slot.Data);
  if (Observer != nullptr)
    Observer->Removed(static_cast<std::uint32_t>(index), slot.Key,
                      Settings.Policy == DeletionPolicy::Mark);
  if (Settings.Policy == DeletionPolicy::Mark) {
    slot.State = OAHTSlotState::Deleted;
    return;
  }

  // Pack: empty the slot, then re-insert the cluster that follows it so that no
  // key behind the gap becomes unreachable.
  slot.State = OAHTSlotState::Unoccupied;
  const std::uint32_t removed = static_cast<std::uint32_t>(index);
  if (Settings.RobinHood) {
    BackwardShift(removed);
    return;
  }
  std::uint32_t b = removed + 1 == TableSize ? 0 : removed + 1;
  while (Slots[b].State == OAHTSlotState::Occupied && b != removed) {
    const OAHTSlot<T> taken = Slots[b];
    Slots[b].State = OAHTSlotState::Unoccupied;
    if (Observer != nullptr) Observer->PackTaken(b, taken.Key);
    --Count;
    ReinsertAfterPack(taken, b);
    b = b + 1 >= TableSize ? 0 : b + 1;  // of the table as it now is
  }
}

// Pack under Robin Hood (linear probing only: the others remove under Mark).
// Each key after the gap that is not at its home moves back one slot, one
// nearer home, until a home key or an empty slot: the order Robin Hood keeps
// along the cluster holds again, and no search is needed.
template <typename T>
void OAHashTable<T>::BackwardShift(std::uint32_t Removed) noexcept {
  std::uint32_t gap = Removed;
  for (;;) {
    const std::uint32_t next = gap + 1 == TableSize ? 0 : gap + 1;
    OAHTSlot<T> &slot = Slots[next];
    if (slot.State != OAHTSlotState::Occupied || slot.Probes <= 1) return;
    Slots[gap] = slot;
    --Slots[gap].Probes;
    slot.State = OAHTSlotState::Unoccupied;
    if (Observer != nullptr)
      Observer->Moved(next, gap, Slots[gap].Key, static_cast<std::uint32_t>(Slots[gap].Probes));
    gap = next;
  }
}

// One re-insertion of the Pack walk. A growth it starts may fail for want of
// memory; the key then goes back without growing (the table is merely over its
// load factor, and the removal itself has succeeded), never lost.
template <typename T>
void OAHashTable<T>::ReinsertAfterPack(const OAHTSlot<T> &Taken, std::uint32_t From) {
  const KeyRef key(Taken.Key);
  try {
    InsertKey(key, Taken.Data);
    return;
  } catch (const OAHashTableException &e) {
    if (e.code() != OAHTErrorCode::NoMemory && e.code() != OAHTErrorCode::NoFreeSlot) throw;
  }
  if (Place(key, Taken.Data)) return;
  Store(From, key, Taken.Data);  // the slot it came from is still free
}

template <typename T>
T &OAHashTable<T>::Find(const char *Key) {
  return Find(KeyRef(Key));
}

template <typename T>
T &OAHashTable<T>::Find(const OAHTKey &Key) {
  if (Stepped()) return FindStepped(Key);
  const KeyRef &key = Key;
  SearchEnd end;
  const std::int64_t index = IndexOf(key, end);
  if (index < 0) Fail(OAHTErrorCode::KeyNotFound, "Item not found in table.");
  return Slots[static_cast<std::uint32_t>(index)].Data;
}

template <typename T>
void OAHashTable<T>::Clear() {
  if (Settings.FreeProc != nullptr) {
    for (std::uint32_t i = 0; i < TableSize; ++i)
      if (Slots[i].State == OAHTSlotState::Occupied) Settings.FreeProc(Slots[i].Data);
  }
  InitTable();
}
