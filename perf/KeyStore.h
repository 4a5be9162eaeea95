#pragma once
// The keys of a keys file, in file order, in two blocks: their bytes, each key
// followed by a NUL, and the offset where each key starts. Ten million short
// keys take their text plus 5 bytes each, where a list of strings took about
// 64 bytes each in ten million separate allocations.
//
// A key may itself hold NUL bytes: its length comes from the offsets, and only
// a reader of its C string stops at the first NUL.
//
// Where it does what a standard container does, it has the standard names.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

class KeyStore {
 public:
  // An offset keeps the low 32 bits of where its key starts; the rest is the
  // count of places where the high bits rose, which keys under 4 GiB, all
  // that any real keys file holds, never have.
  using Offset = std::uint32_t;
  // Where size_t is no wider (WebAssembly), memory ends at 4 GiB and the high
  // bits never rise; the shifts below are done in 64 bits for that case.
  static_assert(sizeof(std::size_t) >= sizeof(Offset), "a key's start must fit in a size_t");

  // What a key of Length bytes adds to MemoryBytes().
  [[nodiscard]] static constexpr std::size_t KeyCost(std::size_t Length) noexcept {
    return Length + 1 + sizeof(Offset);
  }

  KeyStore() noexcept = default;
  // For tests: offsets that keep only SpanBits (below 32) bits, so that a few
  // kilobytes of keys cross the places where the high bits rise.
  explicit KeyStore(unsigned spanBits) noexcept : SpanBits(spanBits) {}
  KeyStore(KeyStore &&Other) noexcept { swap(Other); }
  KeyStore &operator=(KeyStore &&Other) noexcept {
    KeyStore gone(std::move(Other));
    swap(gone);
    return *this;
  }
  // Copies would be hundreds of megabytes; nothing needs one.
  KeyStore(const KeyStore &) = delete;
  KeyStore &operator=(const KeyStore &) = delete;
  ~KeyStore();

  [[nodiscard]] std::size_t size() const noexcept { return Count; }
  [[nodiscard]] bool empty() const noexcept { return Count == 0; }

  // Key I (I < size()), NUL bytes inside it included.
  [[nodiscard]] std::string_view Key(std::size_t I) const noexcept {
    const std::size_t start = Start(I);
    const std::size_t end = I + 1 < Count ? Start(I + 1) : KeysEnd;
    return {Bytes + start, end - start - 1};
  }
  // Key I as a NUL-terminated text; valid until the store changes.
  [[nodiscard]] const char *CStr(std::size_t I) const noexcept { return Bytes + Start(I); }

  // The keys' texts as two plain arrays, for a loop over many keys that would
  // otherwise ask at every key whether the high bits ever rose. Valid until
  // the store changes.
  struct PlainKeys {
    const char *Bytes;
    const Offset *Starts;
    [[nodiscard]] const char *CStr(std::size_t I) const noexcept { return Bytes + Starts[I]; }
  };
  // None once the high bits of a start rose (see Offset): no real keys file.
  [[nodiscard]] std::optional<PlainKeys> Plain() const noexcept {
    if (!Rises.empty()) return std::nullopt;
    return PlainKeys{Bytes, Starts};
  }

  // Bytes the keys take: their text, their NULs and their offsets, and the
  // parts of a key still being added. Room reserved but unused is not
  // counted: its pages are never touched.
  [[nodiscard]] std::size_t MemoryBytes() const noexcept {
    return ByteCount + Count * sizeof(Offset);
  }

  // Adds a key at the end. Throws std::bad_alloc when memory runs out, and
  // the keys are then as they were.
  void Append(std::string_view Key) {
    if (Count == StartCapacity) GrowStarts();
    AppendPart(Key);
    EndKey();
  }
  // A key in parts, for a reader whose key runs across blocks: the parts
  // become one key at EndKey, and are none of the keys before. A part may lie
  // in Room(), but not in the keys.
  void AppendPart(std::string_view Part) {
    // One byte more than the part: the key's NUL always has room.
    if (Part.size() >= ByteCapacity - ByteCount) GrowBytes(Part.size());
    if (!Part.empty() && Part.data() != Bytes + ByteCount)
      std::memmove(Bytes + ByteCount, Part.data(), Part.size());
    ByteCount += Part.size();
  }
  void EndKey() {
    if (Count == StartCapacity) GrowStarts();
    if (ByteCount == ByteCapacity) GrowBytes(0);
    if ((std::uint64_t{KeysEnd} >> SpanBits) > Rises.size()) NoteRises();
    Bytes[ByteCount++] = '\0';
    Starts[Count++] = static_cast<Offset>(KeysEnd & ((std::uint64_t{1} << SpanBits) - 1));
    KeysEnd = ByteCount;
  }
  // Room for More further bytes of keys with their NULs without growing: a
  // file's keys with their NULs take at most its size plus one.
  void ReserveBytes(std::size_t More);
  // The free bytes after the keys, at least AtLeast of them. A reader may read
  // into them and hand the keys found there, in order, to AppendPart and
  // EndKey: a key then stays where it was read, or moves down over the white
  // space before it, and is never copied from elsewhere. Valid until the
  // store changes otherwise.
  [[nodiscard]] std::span<char> Room(std::size_t AtLeast) {
    // The byte after the room is kept for the NUL of a key that ends there.
    if (AtLeast >= ByteCapacity - ByteCount) GrowBytes(AtLeast);
    return {Bytes + ByteCount, ByteCapacity - ByteCount - 1};
  }

  void clear() noexcept { KeyStore(SpanBits).swap(*this); }
  void swap(KeyStore &Other) noexcept {
    std::swap(Bytes, Other.Bytes);
    std::swap(ByteCount, Other.ByteCount);
    std::swap(ByteCapacity, Other.ByteCapacity);
    std::swap(KeysEnd, Other.KeysEnd);
    std::swap(Starts, Other.Starts);
    std::swap(Count, Other.Count);
    std::swap(StartCapacity, Other.StartCapacity);
    Rises.swap(Other.Rises);
    std::swap(SpanBits, Other.SpanBits);
  }

 private:
  [[nodiscard]] std::size_t Start(std::size_t I) const noexcept {
    return Rises.empty() ? Starts[I] : (HighBits(I) << SpanBits) | Starts[I];
  }
  [[nodiscard]] std::size_t HighBits(std::size_t I) const noexcept;
  void NoteRises();
  void GrowBytes(std::size_t More);
  void GrowStarts();

  // Both blocks are pages of their own, grown by remapping (KeyStore.cpp).
  char *Bytes = nullptr;
  std::size_t ByteCount = 0;     // used, including a key still being added
  std::size_t ByteCapacity = 0;  // allocated
  std::size_t KeysEnd = 0;       // end of the last whole key
  Offset *Starts = nullptr;      // low bits of each key's start
  std::size_t Count = 0;
  std::size_t StartCapacity = 0;
  // Rises[k]: the first key that starts at or past (k + 1) << SpanBits.
  std::vector<std::size_t> Rises;
  unsigned SpanBits = 32;
};

inline void swap(KeyStore &A, KeyStore &B) noexcept { A.swap(B); }
