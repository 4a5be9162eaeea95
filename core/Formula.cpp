/*
 * Compiles a typed integer formula into a postfix program and runs it on a stack. Parse hands the
 * text to a recursive-descent FormulaParser, whose methods call one another from the loosest
 * binding to the tightest and append steps to the formula's Program. An operator is appended only
 * after its operands, which is why Evaluate can pop without testing for a short stack. Both halves
 * report trouble by throwing a FormulaError that quotes the source.
 */
#include "core/Formula.h"

#include <limits>

namespace {

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }
bool IsLetter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only A is lowered, so B must be given in lower case: "MOD" matches "mod" but not the other way
// round.
bool SameWord(std::string_view A, std::string_view B) noexcept {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (Lower(A[i]) != B[i]) return false;
  return true;
}

// Several bytes each in UTF-8, hence strings that Takes compares whole rather than single chars.
constexpr std::string_view MinusSign = "\u2212";
constexpr std::string_view TimesSign = "\u00d7";
// Deeper nesting than any hand-typed formula; it keeps the parse's recursion
// far from the stack's end.
constexpr int MaxNesting = 200;

std::string Quoted(std::string_view Text) {
  std::string quoted("Formula '");
  quoted.append(Text).append(1, '\'');
  return quoted;
}

}  // namespace

// Good for one Run: At moves forward through the text and is not rewound for a second pass.
class FormulaParser {
 public:
  explicit FormulaParser(std::string_view Text) : Source(Text) {}

  Formula Run() {
    Formula f;
    f.Source = std::string(Source);
    Out = &f.Program;
    SkipBlanks();
    Sum(0);
    SkipBlanks();
    // Sum stops without complaint at the first thing it cannot use, so leftovers such as the
    // second k of "k k" are caught here.
    if (At < Source.size()) Fail("an operator or the end of the formula expected");
    return f;
  }

 private:
  std::string_view Source;
  std::size_t At = 0;  // byte offset
  std::vector<Formula::Step> *Out = nullptr;

  // Characters, not bytes: the user counts what is on the screen.
  [[nodiscard]] std::size_t CharacterAt(std::size_t Byte) const noexcept {
    // UTF-8 continuation bytes look like 10xxxxxx and are not counted. In "k×m" the m is at byte
    // offset 3, but k and the sign's lead byte make it character 3, not 4.
    std::size_t n = 1;
    for (std::size_t i = 0; i < Byte && i < Source.size(); ++i)
      if ((static_cast<unsigned char>(Source[i]) & 0xC0u) != 0x80u) ++n;
    return n;
  }

  // Reports the place At stands on, so callers must leave At on the offending text before calling.
  [[noreturn]] void Fail(const std::string &What) const {
    const std::size_t where = CharacterAt(At);
    std::string message = Quoted(Source) + ": " + What + " at character " + std::to_string(where);
    if (At >= Source.size()) message += " (its end)";
    throw FormulaError(message + ".", where);
  }

  void SkipBlanks() noexcept {
    while (At < Source.size() && (Source[At] == ' ' || Source[At] == '\t')) ++At;
  }

  [[nodiscard]] bool Takes(std::string_view Sign) noexcept {
    // At never passes the end of Source, so substr cannot throw; at the end it yields an empty
    // view, which matches no sign.
    if (Source.substr(At, Sign.size()) != Sign) return false;
    At += Sign.size();
    return true;
  }

  // The word at the current place (letters and digits after a letter), not taken.
  [[nodiscard]] std::string_view WordHere() const noexcept {
    // Digits belong to the word, so "mod7" is one word and not the operator followed by 7.
    std::size_t end = At;
    while (end < Source.size() && (IsLetter(Source[end]) || (end > At && IsDigit(Source[end]))))
      ++end;
    return Source.substr(At, end - At);
  }

  void Emit(Formula::Op Code, std::int64_t Value = 0) { Out->push_back({Code, Value}); }

  // Emitting each operator right after its right operand groups to the left: "7 - k - 1" becomes 7
  // k - 1 -, that is (7 - k) - 1.
  void Sum(int Depth) {
    Product(Depth);
    for (;;) {
      SkipBlanks();
      if (Takes("+")) {
        SkipBlanks();
        Product(Depth);
        Emit(Formula::Op::Add);
      } else if (Takes("-") || Takes(MinusSign)) {
        SkipBlanks();
        Product(Depth);
        Emit(Formula::Op::Sub);
      } else {
        return;
      }
    }
  }

  // A word is skipped only once it proves to be div or mod; any other ends the product with At
  // still in front of it.
  void Product(int Depth) {
    Unary(Depth);
    for (;;) {
      SkipBlanks();
      Formula::Op op;
      if (Takes("*") || Takes(TimesSign)) {
        op = Formula::Op::Mul;
      } else if (const std::string_view word = WordHere(); SameWord(word, "div")) {
        At += word.size();
        op = Formula::Op::Div;
      } else if (SameWord(word, "mod")) {
        At += word.size();
        op = Formula::Op::Mod;
      } else {
        return;
      }
      SkipBlanks();
      Unary(Depth);
      Emit(op);
    }
  }

  // A sign binds tighter than any operator: "-7 mod 3" emits 7, Neg, 3, Mod and gives 2, where
  // negating 7 mod 3 would give -1.
  void Unary(int Depth) {
    // Signs and brackets both recurse through here with Depth one higher, so this single test
    // bounds long runs of either.
    if (Depth > MaxNesting) Fail("nesting deeper than " + std::to_string(MaxNesting));
    SkipBlanks();
    if (Takes("-") || Takes(MinusSign)) {
      Unary(Depth + 1);
      Emit(Formula::Op::Neg);
      return;
    }
    if (Takes("+")) {
      Unary(Depth + 1);
      return;
    }
    Atom(Depth);
  }

  void Atom(int Depth) {
    if (At >= Source.size()) Fail("a number, k, m or '(' expected");
    const char c = Source[At];
    if (IsDigit(c)) {
      std::int64_t value = 0;
      const std::size_t start = At;
      while (At < Source.size() && IsDigit(Source[At])) {
        const auto digit = static_cast<std::int64_t>(Source[At] - '0');
        // Tested before multiplying, as signed overflow is undefined. After 922337203685477580 a
        // digit 7 still fits and an 8 does not, so the lowest 64-bit value cannot be typed, even
        // behind a minus.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
          // Back to the first digit, so that the error points at the number's start.
          At = start;
          Fail("a number beyond 64-bit integers");
        }
        value = value * 10 + digit;
        ++At;
      }
      // There is no implied multiplication: "3k" must be written "3*k".
      if (At < Source.size() && IsLetter(Source[At])) Fail("an operator expected after a number");
      Emit(Formula::Op::Push, value);
      return;
    }
    if (c == '(') {
      ++At;
      Sum(Depth + 1);
      SkipBlanks();
      if (!Takes(")")) Fail("')' expected");
      return;
    }
    if (IsLetter(c)) {
      const std::string_view word = WordHere();
      if (SameWord(word, "k")) {
        Emit(Formula::Op::K);
      } else if (SameWord(word, "m")) {
        Emit(Formula::Op::M);
      } else {
        std::string what(1, '\'');
        what.append(word).append("' is none of k, m, div and mod");
        Fail(what);
      }
      At += word.size();
      return;
    }
    if (c == ')') Fail("a number, k, m or '(' expected before ')'");
    Fail("a number, k, m or '(' expected");
  }
};

Formula Formula::Parse(std::string_view Text) { return FormulaParser(Text).Run(); }

std::int64_t Formula::Evaluate(std::int64_t K, std::int64_t M) const {
  const auto fail = [&](const char *What) {
    throw FormulaError(Quoted(Source) + ": " + What + " at k = " + std::to_string(K) +
                           ", m = " + std::to_string(M) + ".",
                       0);
  };
  constexpr std::int64_t Lowest = std::numeric_limits<std::int64_t>::min();
  // The formula's depth is bounded by its length: a fixed stack would need a cap.
  std::vector<std::int64_t> stack;
  // Each step pushes at most one value, so the stack never has to grow.
  stack.reserve(Program.size());
  for (const Step &s : Program) {
    std::int64_t r = 0;
    switch (s.Code) {
      case Op::Push:
        stack.push_back(s.Value);
        continue;
      case Op::K:
        stack.push_back(K);
        continue;
      case Op::M:
        stack.push_back(M);
        continue;
      case Op::Neg:
        if (stack.back() == Lowest) fail("a value beyond 64-bit integers");
        stack.back() = -stack.back();
        continue;
      default:
        break;
    }
    // The right operand was pushed last, so it comes off first. The left one stays on the stack
    // and is overwritten with the result.
    const std::int64_t b = stack.back();
    stack.pop_back();
    const std::int64_t a = stack.back();
    switch (s.Code) {
      case Op::Add:
        if (__builtin_add_overflow(a, b, &r)) fail("a value beyond 64-bit integers");
        break;
      case Op::Sub:
        if (__builtin_sub_overflow(a, b, &r)) fail("a value beyond 64-bit integers");
        break;
      case Op::Mul:
        if (__builtin_mul_overflow(a, b, &r)) fail("a value beyond 64-bit integers");
        break;
      case Op::Div:
      case Op::Mod: {
        if (b == 0) fail("division by zero");
        if (b == -1) {  // a / -1 overflows for the lowest a; the remainder is 0
          if (s.Code == Op::Mod) break;
          if (a == Lowest) fail("a value beyond 64-bit integers");
          r = -a;
          break;
        }
        // C++ division truncates towards zero. For -7 and 3 it gives q = -2, rem = -1, corrected
        // to -3 and 2; for -7 and -3 it gives 2 and -1, corrected to 3 and 2.
        std::int64_t q = a / b, rem = a % b;
        if (rem < 0) {  // truncation went the wrong way: bring the remainder into [0, |b|)
          rem = b > 0 ? rem + b : rem - b;  // never past 64 bits: |rem| < |b|
          q += b > 0 ? -1 : 1;
        }
        r = s.Code == Op::Mod ? rem : q;
        break;
      }
      default:
        break;
    }
    stack.back() = r;
  }
  return stack.back();
}
