#include "mailhandler/mapi/command_line_quote.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/utf_convert.h"

namespace mailhandler {
namespace {

TEST(EscapeForQuotedArgument, EscapesQuotesAndTheBackslashesThatReachThem) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  const Case cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {R"(a"b)", R"(a\"b)"},
      {R"("")", R"(\"\")"},
      {R"(C:\dir\file)", R"(C:\dir\file)"},  // backslashes before other characters stay
      {R"(a\"b)", R"(a\\\"b)"},              // one backslash before a quote: doubled, then the escape
      {R"(a\\"b)", R"(a\\\\\"b)"},           // a run of two before a quote
      {R"(end\)", R"(end\\)"},               // a run at the end is doubled
      {R"(end\\\)", R"(end\\\\\\)"},
      {R"(\\server\share\)", R"(\\server\share\\)"},  // only the trailing run changes
      {R"(\")", R"(\\\")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeForQuotedArgument(c.text), c.escaped) << c.text;
  }
}

TEST(ClientInputParameters, QuotesTheEscapedText) {
  EXPECT_EQ(ClientInputParameters(R"({"a": "b\\"})"), R"(-input "{\"a\": \"b\\\\\"}")");
}

// Whatever the text holds, the command line splits into the program, "-input" and the text itself.
TEST(ClientInputParameters, ArriveAsOneArgumentAfterTheSwitch) {
  const std::vector<std::string> texts = {
      "",
      "two words",
      "  leading and trailing blanks  ",
      "\ttab",
      R"(a"b)",
      R"(\")",
      R"(\\\")",
      R"(trailing\)",
      R"(trailing\\\\)",
      R"(\\unc\path\with space\)",
      R"({"action": "compose", "value": {"addrs": ["\"Q\" <q@x>"], "files": ["C:\\dir\\"]}})",
      "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC",
      R"(%1% %PATH% ^& | < >)",
  };
  for (const std::string& text : texts) {
    const std::wstring commandLine = L"prog.exe " + Utf8ToUtf16(ClientInputParameters(text));
    int count = 0;
    wchar_t** args = CommandLineToArgvW(commandLine.c_str(), &count);
    ASSERT_NE(args, nullptr);
    std::vector<std::wstring> split(args, args + count);
    LocalFree(args);
    ASSERT_EQ(split.size(), 3u) << text;
    EXPECT_EQ(split[1], L"-input");
    EXPECT_EQ(Utf16ToUtf8(split[2]), text);
  }
}

}  // namespace
}  // namespace mailhandler
