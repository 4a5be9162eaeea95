/*
 * Lets a formula stand in where only a plain function pointer fits. Two arrays of atomic slots,
 * one per role, point to the live BoundFormula objects, and templates generate one function per
 * slot with the index built in. Constructing a BoundFormula claims a free slot and takes the
 * matching function; destroying it clears the slot. A call through the function loads the object
 * from its slot and evaluates the formula through FormulaHome or FormulaStep.
 */
#include "core/FormulaHash.h"

#include "core/Conversions.h"

#include <array>
#include <atomic>
#include <utility>

namespace {

using u32 = std::uint32_t;

// Bindings at once per role: a page's current table and the one being built
// beside it need two; the rest is room for tests and a second window.
constexpr std::size_t BindingsPerRole = 8;

using Slots = std::array<std::atomic<const BoundFormula *>, BindingsPerRole>;
Slots PrimarySlots{};
Slots SecondarySlots{};

Slots &SlotsOf(FormulaRole Role) noexcept {
  return Role == FormulaRole::Primary ? PrimarySlots : SecondarySlots;
}

const BoundFormula &BoundAt(const Slots &S, std::size_t I) {
  // Acquire pairs with the constructor's exchange, so a thread that sees the pointer also sees the
  // Rule and Kind set before it.
  const BoundFormula *b = S[I].load(std::memory_order_acquire);
  // Only a table kept past its binding's handle gets here.
  if (b == nullptr) throw FormulaError("A formula was used after it was released.", 0);
  return *b;
}

template <std::size_t I>
u32 PrimaryAt(const char *Key, u32 Size) {
  return BoundAt(PrimarySlots, I).Home(Key, Size);
}

// The table asks for secondary(key, m - 1) + 1: answer the step less one.
template <std::size_t I>
u32 SecondaryAt(const char *Key, u32 SizeLessOne) {
  // In a table of 11 this receives 10 and passes 11 on; a step of 4 is answered as 3. Step returns
  // at least 1, so the subtraction cannot wrap.
  return BoundAt(SecondarySlots, I).Step(Key, SizeLessOne + 1) - 1;
}

template <std::size_t... I>
constexpr std::array<HashFunction, BindingsPerRole> PrimaryFunctions(std::index_sequence<I...>) {
  // Element i must be the function that reads slot i: the constructor and FormulaOf both use one
  // index for the two arrays.
  return {PrimaryAt<I>...};
}
template <std::size_t... I>
constexpr std::array<HashFunction, BindingsPerRole> SecondaryFunctions(
    std::index_sequence<I...>) {
  return {SecondaryAt<I>...};
}

constexpr auto Primaries = PrimaryFunctions(std::make_index_sequence<BindingsPerRole>{});
constexpr auto Secondaries = SecondaryFunctions(std::make_index_sequence<BindingsPerRole>{});

const std::array<HashFunction, BindingsPerRole> &FunctionsOf(FormulaRole Role) noexcept {
  return Role == FormulaRole::Primary ? Primaries : Secondaries;
}

// Widened to 64 bits before the formula runs, so "3*k" for key 2000000000 gives 6000000000 instead
// of overflowing.
std::int64_t KeyValue(const char *Key) { return StrToInt(Key); }

}  // namespace

BoundFormula::BoundFormula(Formula F, FormulaRole R) : Rule(std::move(F)), Kind(R) {
  Slots &slots = SlotsOf(Kind);
  for (std::size_t i = 0; i < BindingsPerRole; ++i) {
    // Set afresh on each pass, because a failed exchange overwrites it with the pointer it found.
    const BoundFormula *none = nullptr;
    if (slots[i].compare_exchange_strong(none, this, std::memory_order_acq_rel)) {
      Index = i;
      Bound = FunctionsOf(Kind)[i];
      return;
    }
  }
  // Throwing from the constructor means the destructor does not run, so slot 0, the default Index,
  // is not cleared under its owner.
  throw FormulaError("Too many formulas in use at once (" + std::to_string(BindingsPerRole) +
                         " of each kind).",
                     0);
}

// Tables must stop using the function first: a later binding may claim this slot and answer
// through the same pointer.
BoundFormula::~BoundFormula() { SlotsOf(Kind)[Index].store(nullptr, std::memory_order_release); }

u32 FormulaHome(const Formula &Rule, const char *Key, u32 Size) {
  const std::int64_t m = Size;
  const std::int64_t v = Rule.Evaluate(KeyValue(Key), m);
  // C++ keeps the sign of v here: "7 - k" for key 10 and m = 7 is -3, whose remainder -3 is lifted
  // to slot 4. Size must not be 0.
  const std::int64_t slot = v % m;
  return static_cast<u32>(slot < 0 ? slot + m : slot);
}

u32 FormulaStep(const Formula &Rule, const char *Key, u32 Size) {
  const std::int64_t m = Size;
  const std::int64_t v = Rule.Evaluate(KeyValue(Key), m);
  // Refused, not reduced: a step of 0 would probe the same slot over and over. With m = 1 no step
  // is valid.
  if (v < 1 || v > m - 1)
    throw FormulaError("Secondary formula '" + Rule.Text() + "' gives the step " +
                           std::to_string(v) + " for key " + Key + ": a step must be from 1 to " +
                           std::to_string(m - 1) + " (m - 1).",
                       0);
  return static_cast<u32>(v);
}

std::shared_ptr<const BoundFormula> BindFormula(std::string_view Text, FormulaRole Role) {
  return std::make_shared<const BoundFormula>(Formula::Parse(Text), Role);
}

// The result is borrowed and lives only as long as the binding's handle. A function whose slot is
// free gives null too.
const BoundFormula *FormulaOf(HashFunction Function) noexcept {
  if (Function == nullptr) return nullptr;
  for (const FormulaRole role : {FormulaRole::Primary, FormulaRole::Secondary}) {
    const auto &functions = FunctionsOf(role);
    for (std::size_t i = 0; i < BindingsPerRole; ++i)
      if (functions[i] == Function) return SlotsOf(role)[i].load(std::memory_order_acquire);
  }
  return nullptr;
}

std::string FunctionName(HashFunction Function) {
  if (const BoundFormula *f = FormulaOf(Function)) return "formula " + f->Source().Text();
  // A null Function matches entry 0 and gets the linear probing name.
  for (const HashCatalogueEntry &e : HashCatalogue)
    if (e.Function == Function) return e.Name;
  return "?";
}

// Texts is indexed like HashCatalogue, so a change of order there must be repeated here.
const char *EntryFormula(std::size_t Entry) noexcept {
  // Byte-wise functions read each byte c as a signed value; h wraps at 32 bits.
  static constexpr std::array<const char *, HashCatalogueSize> Texts = {{
      "No secondary function: linear probing, step 1",
      "1 for every key: every key collides",
      "k mod m, for integer keys",
      "(sum of the bytes c) mod m",
      "h = (h \u00d7 127 + c) mod m for each byte c",
      "h = h \u00d7 127 + c for each byte c, then h mod m",
      "h = (h \u00d7 a + c) mod m, a = a \u00d7 27183 mod (m \u2212 1), a from 31415",
      "h = h \u00d7 a + c, a = a \u00d7 27183, a from 31415; then h mod m",
      "h = (h << 4) + c, high nibble folded back; then h mod m (Weinberger)",
      "h = h \u00d7 33 + c from 0, then h mod m",
      "h = h \u00d7 64 + c from 5381, then h mod m",
      "h = rotate(h, 5) xor c from the key's length, then h mod m",
      "h = h \u00d7 31 + c from 0, then h mod m",
      "h = (h \u00d7 16777619) xor c from 2166136261, then h mod m",
      "Hsieh's SuperFastHash over 16-bit words, then h mod m",
      "h = h \u00d7 5 + c from 0, then h mod m",
      "FNV-1a, 32 bits: h = (h xor byte) \u00d7 16777619, then h mod m",
      "MurmurHash3, 32 bits, seed 0, then h mod m",
      "xxHash32, seed 0, then h mod m",
      "XXH3, 64 bits, then h mod m",
      "CRC-32C (Castagnoli), then h mod m",
      "SipHash-2-4, key 00..0f, 64 bits, then h mod m",
  }};
  return Entry < Texts.size() ? Texts[Entry] : "";
}
