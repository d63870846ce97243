// The ASCII helpers against the classic C++ locale, which the callers used before, and against cases
// where non-ASCII text must stay as it is.
#include "base/ascii_text.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

namespace {

TEST(AsciiText, EveryByteFoldsAndCountsAsSpaceAsInTheClassicLocale) {
  const std::locale classic = std::locale::classic();
  const auto& ctype = std::use_facet<std::ctype<char>>(classic);
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    EXPECT_EQ(pravik::ToLowerAscii(c), ctype.tolower(c)) << i;
    EXPECT_EQ(pravik::ToUpperAscii(c), ctype.toupper(c)) << i;
    EXPECT_EQ(pravik::IsAsciiSpace(c), std::isspace(c, classic)) << i;
  }
}

// Units outside ASCII, whether in wide text or as UTF-8 bytes, come through both folds unchanged
// while the ASCII letters beside them change. Non-ASCII units that some locales treat as blanks
// are not white space either.
TEST(AsciiText, WideTextFoldsOnlyAsciiLetters) {
  EXPECT_EQ(pravik::ToLowerAscii(std::wstring_view(L"APP.Exe \u00c4\u0130\uff21")),
            L"app.exe \u00c4\u0130\uff21");
  EXPECT_EQ(pravik::ToUpperAscii(std::wstring_view(L"com1 \u00e4\u0131\uff41")), L"COM1 \u00e4\u0131\uff41");
  EXPECT_EQ(pravik::ToLowerAscii(std::string_view("MiXeD 1@\xc3\x84")), "mixed 1@\xc3\x84");
  EXPECT_TRUE(pravik::IsAsciiSpace(L'\t'));
  EXPECT_FALSE(pravik::IsAsciiSpace(L'\u00a0'));
  EXPECT_FALSE(pravik::IsAsciiSpace(L'\u3000'));
}

// Each row is checked both ways. As a search, an empty needle is found even in an empty haystack,
// and a needle longer than the haystack is never found. As an equality, the lengths must match
// first. "[" is 0x5B and "{" is 0x7B: they differ by 0x20, like a letter pair, so a fold that only
// flipped that bit would wrongly match them.
TEST(AsciiText, ComparesAndSearchesIgnoringAsciiCase) {
  struct Case {
    std::string haystack, needle;
    bool contains, equals;
  };
  const Case cases[] = {
      {"", "", true, true},
      {"abc", "", true, false},
      {"", "a", false, false},
      {"Hello World", "o wOR", true, false},
      {"Hello World", "hello world", true, true},
      {"ab", "abc", false, false},
      {"abc", "abd", false, false},
      {"caf\xc3\xa9", "CAF\xc3\x89", false, false},  // only ASCII letters fold
      {"[at]", "{AT}", false, false},                // neighbours of the letters do not fold
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pravik::ContainsIgnoringAsciiCase(c.haystack, c.needle), c.contains)
        << c.haystack << "|" << c.needle;
    EXPECT_EQ(pravik::EqualsIgnoringAsciiCase(c.haystack, c.needle), c.equals)
        << c.haystack << "|" << c.needle;
  }
  // The wide overloads keep the same rules on the kind of text they are used for, paths and file
  // names.
  EXPECT_TRUE(pravik::EqualsIgnoringAsciiCase(L"Pravik.EXE", L"pravik.exe"));
  EXPECT_FALSE(pravik::EqualsIgnoringAsciiCase(L"\u00e4pp.exe", L"\u00c4pp.exe"));
  EXPECT_TRUE(pravik::ContainsIgnoringAsciiCase(L"C:\\Program Files\\Pravik", L"program files"));
}

// Only the six C-locale blanks, 0x09 through 0x0D and space, are stripped, and only at the two
// ends; inner blanks stay. The control units 0x1C and 0x1F lie just outside that range and are
// kept, as are the 0xA0 byte and non-ASCII wide blanks. All-blank and empty text both give an
// empty view.
TEST(AsciiText, TrimsAsciiWhiteSpaceOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {" \t\n\v\f\rab c \r\n", "ab c"},
      {"   ", ""},
      {"", ""},
      {"x", "x"},
      {"\xa0x\xa0", "\xa0x\xa0"},  // a no-break space byte is text
      {"\x1c"
       "a\x1f",
       "\x1c"
       "a\x1f"},
  };
  for (const auto& c : cases) EXPECT_EQ(pravik::TrimAscii(c.first), c.second) << c.first;
  EXPECT_EQ(pravik::TrimAscii(std::wstring_view(L" \u3000a\u00a0 ")), L"\u3000a\u00a0");
}

// Trace of ";": find gives 0, so the first piece is [0, 0) and empty. start becomes 1, the next
// find gives npos, and substr(1) adds a second empty piece. Pieces are not trimmed, so " a " keeps
// its spaces.
TEST(AsciiText, SplitKeepsEveryPieceEmptyOnesIncluded) {
  using Pieces = std::vector<std::string>;
  const std::pair<std::string, Pieces> cases[] = {
      {"a;b", {"a", "b"}},
      {"abc", {"abc"}},
      {"", {""}},
      {";", {"", ""}},
      {"a;;b;", {"a", "", "b", ""}},
      {" a ; b ", {" a ", " b "}},
  };
  for (const auto& c : cases) EXPECT_EQ(pravik::Split(c.first, ';'), c.second) << c.first;
  // Two separators in a row give an empty middle piece in wide text too.
  EXPECT_EQ(pravik::Split(std::wstring_view(L"../a.exe||b"), L'|'),
            (std::vector<std::wstring>{L"../a.exe", L"", L"b"}));
}

}  // namespace
