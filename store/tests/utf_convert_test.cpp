/*
 * Checks that Utf16ToUtf8 and Utf8ToUtf16 round-trip plain, accented and surrogate-pair text, stop
 * at an embedded NUL, and replace rather than reject malformed UTF-8.
 */
#include "store/utf_convert.h"

#include <gtest/gtest.h>

namespace {

TEST(UtfConvert, ConvertsBothWays) {
  struct Case {
    std::wstring wide;
    std::string utf8;
  } cases[] = {
      {L"", ""},
      {L"update.xml", "update.xml"},
      {L"\u00e4", "\xC3\xA4"},
      {L"\u20ac/\u00fc", "\xE2\x82\xAC/\xC3\xBC"},
      {L"\U0001F600", "\xF0\x9F\x98\x80"},  // a surrogate pair
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16ToUtf8(c.wide), c.utf8);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.wide);
  }
  // Two UTF-8 bytes give a single UTF-16 unit, not one per byte.
  EXPECT_EQ(Utf8ToUtf16("\xC3\xA4").size(), 1u);
}

TEST(UtfConvert, StopsAtTheFirstNul) {
  EXPECT_EQ(Utf16ToUtf8(std::wstring(L"ab\0cd", 5)), "ab");
  EXPECT_EQ(Utf8ToUtf16(std::string("ab\0cd", 5)), L"ab");
}

TEST(UtfConvert, MalformedInputIsSubstitutedNotRefused) {
  EXPECT_FALSE(Utf8ToUtf16("a\xFF"
                           "b")
                   .empty());
}

}  // namespace
