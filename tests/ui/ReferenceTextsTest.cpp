#include "ui/ReferenceTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::string Separator(80, '/');

// ---------------------------------------------------------------------------
// Page "Hash function source code"

TEST(HashFunctionSource, OpensWithTheDisplayNoteAndEndsWithTwoEmptyLines) {
  const auto Lines = HashFunctionSourceLines();
  ASSERT_EQ(Lines.size(), 352u);

  const std::vector<std::string> Opening = {
      "/*",
      "  This code is for display purposes only so that you can",
      "  see what the various hash functions are doing. Although",
      "  you can freely edit this code, the changes will not affect",
      "  the compiled algorithms. A future enhancement to this ",  // trailing blank is part of the
                                                                   // text
      "  program will allow you to add hash functions to the compiled",
      "  program via DLL plug-ins.",
      "",
      "  Thank you, drive through...",
      "*/",
      "",
  };
  for (std::size_t i = 0; i < Opening.size(); ++i)
    EXPECT_EQ(Lines[i], Opening[i]) << "line " << i + 1;

  EXPECT_EQ(Lines[349], "}");
  EXPECT_EQ(Lines[350], "");
  EXPECT_EQ(Lines[351], "");
}

struct SourceBlock {
  const char *Signature;
  std::size_t CommentLines;         // lines between the separators and the signature
  std::vector<std::string> Quoted;  // attribution lines that must read exactly so
  std::size_t Lines;                // separators and closing empty lines included
};

const std::vector<SourceBlock> &ExpectedBlocks() {
  static const std::vector<SourceBlock> Blocks = {
      {"unsigned ConstantHash(const char *Key, unsigned TableSize)", 0, {}, 7},
      {"unsigned ReflexiveHash(const char *Key, unsigned TableSize)", 0, {}, 7},
      {"unsigned PJWHash(const char *Key, unsigned TableSize)", 0, {}, 38},
      {"unsigned SimpleHash(const char *Key, unsigned TableSize)", 0, {}, 21},
      {"unsigned RSHash(const char *Key, unsigned TableSize)", 0, {}, 24},
      {"unsigned RSHashMod(const char *Key, unsigned TableSize)",
       1,
       {"// Same as above but performing the modulo once at the end"},
       25},
      {"unsigned UHash(const char *Key, unsigned TableSize)", 0, {}, 28},
      {"unsigned UHashMod(const char *Key, unsigned TableSize)",
       1,
       {"// Same as above but performing the modulo once at the end"},
       29},
      {"unsigned DJB1Hash(const char *Key, unsigned TableSize)", 1, {}, 15},
      {"unsigned DJB2Hash(const char *Key, unsigned TableSize)", 1, {}, 16},
      {"unsigned DEKHash(const char *Key, unsigned TableSize)", 1, {}, 16},
      {"unsigned KRHash(const char *Key, unsigned TableSize)",
       1,
       {"// K&R Hash page 144 in the white book (second edition)"},
       17},
      {"unsigned FNVHash(const char *Key, unsigned TableSize)", 2, {}, 19},
      // Author and reference lines, then the twelve-line preprocessor block.
      {"uint32_t SFHash (const char * data, unsigned TableSize)", 2 + 12, {}, 64},
      {"unsigned STLPortHash(const char *Key, unsigned TableSize)", 1, {"// STLPort 4.6.2"}, 15},
  };
  return Blocks;
}

// Splits the page at each pair of separator lines; the opening comment is skipped.
std::vector<std::vector<std::string>> SplitBlocks(const std::vector<std::string> &Lines) {
  std::vector<std::vector<std::string>> Blocks;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    if (i + 1 < Lines.size() && Lines[i] == Separator && Lines[i + 1] == Separator)
      Blocks.emplace_back();
    if (!Blocks.empty()) Blocks.back().push_back(Lines[i]);
  }
  return Blocks;
}

TEST(HashFunctionSource, BlocksFollowInOrderWithTheirLengthsAndAttributions) {
  const auto Lines = HashFunctionSourceLines();
  const auto Blocks = SplitBlocks(Lines);
  const auto &Expected = ExpectedBlocks();
  ASSERT_EQ(Blocks.size(), Expected.size());

  for (std::size_t b = 0; b < Blocks.size(); ++b) {
    const auto &Block = Blocks[b];
    const auto &Want = Expected[b];
    SCOPED_TRACE(Want.Signature);

    EXPECT_EQ(Block.size(), Want.Lines);
    const std::size_t Sig = 2 + Want.CommentLines;
    ASSERT_LT(Sig + 1, Block.size());
    EXPECT_EQ(Block[Sig], Want.Signature);
    EXPECT_EQ(Block[Sig + 1], "{");
    for (std::size_t q = 0; q < Want.Quoted.size(); ++q) EXPECT_EQ(Block[2 + q], Want.Quoted[q]);

    // The first attribution lines are comments (the SuperFastHash block goes on
    // with its preprocessor lines).
    for (std::size_t c = 2; c < 2 + std::min<std::size_t>(Want.CommentLines, 2); ++c)
      EXPECT_EQ(Block[c].rfind("// ", 0), 0u) << Block[c];

    // A block closes with "}" and one empty line, the last one with two.
    const std::size_t Trailing = b + 1 == Blocks.size() ? 2 : 1;
    for (std::size_t t = 0; t < Trailing; ++t) EXPECT_EQ(Block[Block.size() - 1 - t], "");
    EXPECT_EQ(Block[Block.size() - 1 - Trailing], "}");
  }
}

TEST(HashFunctionSource, QuotedBodiesAndNumberedAttributions) {
  const auto Blocks = SplitBlocks(HashFunctionSourceLines());
  ASSERT_EQ(Blocks.size(), 15u);

  // The constant and reflexive blocks hold a single statement each.
  EXPECT_EQ(Blocks[0][4], "  return 1;");
  EXPECT_EQ(Blocks[0][5], "}");
  EXPECT_EQ(Blocks[1][4], "  return StrToInt(Key) % TableSize;");
  EXPECT_EQ(Blocks[1][5], "}");

  // The two variants of the same author's hash are told apart by their endings.
  const std::string Djb1 = Blocks[8][2], Djb2 = Blocks[9][2];
  EXPECT_EQ(Djb1.substr(Djb1.size() - 2), "#1");
  EXPECT_EQ(Djb2.substr(Djb2.size() - 2), "#2");

  // SuperFastHash's preprocessor lines open with the fixed-width integer header
  // and end in an empty line right before the signature.
  const auto &Sf = Blocks[13];
  EXPECT_EQ(Sf[4].rfind("#include <stdint.h>", 0), 0u) << Sf[4];
  EXPECT_EQ(Sf[5], "#undef get16bits");
  EXPECT_EQ(Sf[6].back(), '\\');
  EXPECT_EQ(Sf[15], "");
}

TEST(HashFunctionSource, BodiesAreIndentedWithBlanksInSteps) {
  // Tabs or odd indents would show ragged in the page's fixed-width font.
  const auto Lines = HashFunctionSourceLines();
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    const std::string &Line = Lines[i];
    EXPECT_EQ(Line.find('\t'), std::string::npos) << "line " << i + 1;
    if (Line.empty() || Line[0] != ' ' || i < 11) continue;
    const auto Indent = Line.find_first_not_of(' ');
    // The continuation of a macro definition is aligned under its body instead.
    if (Lines[i - 1].back() == '\\') continue;
    EXPECT_EQ(Indent % 2, 0u) << "line " << i + 1 << ": " << Line;
  }
}

// ---------------------------------------------------------------------------
// Page "Knuth's formulas"

// Two decimals, an exact half rounded away from zero, judged on the exact value
// of the double: printf would round 1.125 to even (1.12).
std::string TwoDecimals(double Value) {
  char Buffer[128];
  // Sixty digits hold every fractional digit of a double of this size exactly.
  const auto Result =
      std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::fixed, 60);
  const std::string Exact(Buffer, Result.ptr);
  const auto Point = Exact.find('.');
  long long Hundredths =
      std::stoll(Exact.substr(0, Point)) * 100 + std::stoll(Exact.substr(Point + 1, 2));
  if (Exact[Point + 3] >= '5') ++Hundredths;
  char Text[32];
  std::snprintf(Text, sizeof Text, "%lld.%02lld", Hundredths / 100, Hundredths % 100);
  return Text;
}

TEST(KnuthFormulas, RoundingHelperRoundsHalvesAwayOnTheExactDouble) {
  const struct {
    double Value;
    const char *Shown;
  } Cases[] = {
      {1.125, "1.13"},                       // exact tie
      {std::nextafter(3.625, 0.0), "3.62"},  // just below a tie
      {2.675, "2.67"},                       // the double lies below 2.675
      {200.49999999999966, "200.50"},
      {1.0, "1.00"},
  };
  for (const auto &Case : Cases) EXPECT_EQ(TwoDecimals(Case.Value), Case.Shown) << Case.Value;
}

TEST(KnuthFormulas, RowsMatchTheFormulas) {
  const auto Lines = KnuthFormulaLines();
  ASSERT_EQ(Lines.size(), 23u);

  for (int p = 5; p <= 95; p += 5) {
    const auto Row = static_cast<std::size_t>(p / 5 + 3);
    const double a = p / 100.0;
    const double LinearHit = 0.5 * (1 + 1 / (1 - a));
    const double LinearMiss = 0.5 * (1 + 1 / ((1 - a) * (1 - a)));
    const double DoubleHit = (1 / a) * std::log(1 / (1 - a));
    const double DoubleMiss = 1 / (1 - a);
    const char *Label = p == 5 || p == 90    ? "Nearly"
                        : p == 10            ? "empty"
                        : p == 50            ? "Half"
                        : p == 55 || p == 95 ? "full"
                                             : "";
    char Expected[128];
    std::snprintf(Expected, sizeof Expected, "   %-8s%5d%12s%10s%11s%10s", Label, p,
                  TwoDecimals(LinearHit).c_str(), TwoDecimals(LinearMiss).c_str(),
                  TwoDecimals(DoubleHit).c_str(), TwoDecimals(DoubleMiss).c_str());
    EXPECT_EQ(Lines[Row], Expected) << "load factor " << p;
    EXPECT_EQ(Lines[Row].size(), 59u);
  }
}

TEST(KnuthFormulas, HeaderWordsStandInTheirColumns) {
  const auto Lines = KnuthFormulaLines();
  ASSERT_GE(Lines.size(), 4u);
  const struct {
    std::size_t Line;
    const char *Word;
    std::size_t Column;  // counted from 1
  } Cases[] = {
      {0, "Linear Probing", 25},
      {0, "Double Hashing", 46},
      {1, "Load", 14},
      {1, "Number of Probes", 24},
      {1, "Number of Probes", 45},
      {2, "Factor%", 13},
      {2, "Hit", 26},
      {2, "Miss", 35},
      {2, "Hit", 47},
      {2, "Miss", 56},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Word);
    const std::string &Line = Lines[Case.Line];
    ASSERT_LE(Case.Column - 1 + std::string(Case.Word).size(), Line.size());
    EXPECT_EQ(Line.substr(Case.Column - 1, std::string(Case.Word).size()), Case.Word);
    // Nothing but blanks may run into the word from the left.
    EXPECT_TRUE(Case.Column == 1 || Line[Case.Column - 2] == ' ');
  }
  EXPECT_EQ(Lines[3], std::string(60, '-'));
}

TEST(KnuthFormulas, SlotSizeLine) {
  EXPECT_EQ(SlotSizeLine(48), "sizeof(struct OAHTSlot) is 48");
  EXPECT_EQ(SlotSizeLine(44), "sizeof(struct OAHTSlot) is 44");
}

// ---------------------------------------------------------------------------
// Pages "Program information" and "To do"

TEST(ProgramInformation, HoldsItsParagraphsVerbatim) {
  const auto Lines = ProgramInformationLines();
  ASSERT_EQ(Lines.size(), 37u);
  // Curly quotes are UTF-8, spelt out in bytes so that the source encoding of this
  // file cannot hide a difference.
  const std::string Open = "\xE2\x80\x9C", Close = "\xE2\x80\x9D";
  const struct {
    std::size_t Line;  // counted from 1
    std::string Text;
  } Cases[] = {
      {1, "Interactive hash table:"},
      {3, ""},
      {17, "If you want to see the distribution numbers, check the " + Open + "Show distributions" +
               Close + " box. You'll see a line something like this:"},
      {19, "        Super Fast: 1.530 (6447 2450 717 237 77 46 16 6 4)"},
      {23,
       "        Super Fast: 1.530 (6447[64/64%] 2450[24/89%] 717[7/96%] 237[2/99%] 77[1/99%] "
       "46[0/100%] 16[0/100%] 6[0/100%] 4[0/100%])"},
      {32, "Information:"},
      {33, "The text you are reading..."},
      {34, ""},
      {37, ""},
  };
  for (const auto &Case : Cases) EXPECT_EQ(Lines[Case.Line - 1], Case.Text) << "line " << Case.Line;

  // The doubled blanks of the percentages paragraph are part of the text.
  EXPECT_NE(Lines[24].find("the first 64 in  64/64% means"), std::string::npos);
  EXPECT_NE(Lines[24].find("89% of the  time"), std::string::npos);
  // Paragraphs are single lines; the page wraps them.
  for (const auto &Line : Lines) EXPECT_EQ(Line.find('\n'), std::string::npos);
  EXPECT_NE(Lines[26].find(Open + "Interactive hash table" + Close + ")"), std::string::npos);
}

TEST(ToDo, HoldsItsTwoNotes) {
  const std::vector<std::string> Expected = {
      "Add palette of keys that are sorted by primary/secondary hash. Makes it easy to find a key "
      "with certain properties.",
      "Make the colors user-definable",
  };
  EXPECT_EQ(ToDoLines(), Expected);
}

}  // namespace
