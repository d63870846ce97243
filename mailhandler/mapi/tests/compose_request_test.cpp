/*
 * Checks ComposeRequestText against exact expected texts: empty lists, kept order ("b" before
 * "a"), quotes and backslashes escaped for JSON, control characters escaped, and multibyte UTF-8
 * bytes passed through unchanged.
 */
#include "mailhandler/mapi/compose_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mailhandler {
namespace {

TEST(ComposeRequestText, IsCompactJsonWithTheListsInOrder) {
  struct Case {
    std::vector<std::string> addresses;
    std::vector<std::string> files;
    std::string text;
  };
  // Every expected string fixes the blank after each ':' and ',', so a change in the dump's
  // spacing fails each case.
  const Case cases[] = {
      {{}, {}, R"({"action": "compose", "value": {"addrs": [], "files": []}})"},
      {{"b@y.org", "a@x.org"},
       {},
       R"({"action": "compose", "value": {"addrs": ["b@y.org", "a@x.org"], "files": []}})"},
      {{},
       {R"(C:\Docs\report.pdf)", R"(D:\b.txt)"},
       R"({"action": "compose", "value": {"addrs": [], "files": ["C:\\Docs\\report.pdf", "D:\\b.txt"]}})"},
      {{R"("Bob" <bob@x.org>)"},
       {},
       R"({"action": "compose", "value": {"addrs": ["\"Bob\" <bob@x.org>"], "files": []}})"},
      {{"line\nbreak\t\x01"},
       {},
       R"({"action": "compose", "value": {"addrs": ["line\nbreak\t\u0001"], "files": []}})"},
      {{"\xC3\xA9@x.org"},
       {},
       "{\"action\": \"compose\", \"value\": {\"addrs\": [\"\xC3\xA9@x.org\"], \"files\": []}}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComposeRequestText(c.addresses, c.files), c.text);
  }
}

}  // namespace
}  // namespace mailhandler
