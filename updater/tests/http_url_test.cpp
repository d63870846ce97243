/*
 * Table-driven tests of HttpUrl::Parse and HttpUrl::Resolve. They check the scheme, host, port and
 * target each yields, and that refused text throws std::invalid_argument.
 */
#include "updater/http_url.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(HttpUrl, ParsesTheRequestParts) {
  struct Case {
    const char* text;
    const char* scheme;
    const char* host;
    const char* port;
    const char* target;
  };
  // The scheme is lowercased, and a missing or empty port becomes 80 for http or 443 for https. A
  // missing path becomes /, the fragment is dropped, userinfo up to the last @ is removed, and
  // IPv6 brackets are stripped from the host.
  const Case cases[] = {
      {"http://example.test", "http", "example.test", "80", "/"},
      {"http://example.test/a/b.xml", "http", "example.test", "80", "/a/b.xml"},
      {"HTTP://h:8080/x?y=1#frag", "http", "h", "8080", "/x?y=1"},
      {"http://h?q", "http", "h", "80", "/?q"},
      {"http://user:pw@h/x", "http", "h", "80", "/x"},
      {"http://[::1]:81/x", "http", "::1", "81", "/x"},
      {"https://h/x", "https", "h", "443", "/x"},
      {"http://h:/x", "http", "h", "80", "/x"},
      {"http://a@b@h/x", "http", "h", "80", "/x"},
      // The target goes out as given: bytes outside the URL grammar are neither refused nor encoded.
      {"http://h/a|b{c}%zz\xC3\xA4", "http", "h", "80", "/a|b{c}%zz\xC3\xA4"},
  };
  for (const Case& c : cases) {
    HttpUrl url = HttpUrl::Parse(c.text);
    EXPECT_EQ(url.scheme, c.scheme) << c.text;
    EXPECT_EQ(url.host, c.host) << c.text;
    EXPECT_EQ(url.port, c.port) << c.text;
    EXPECT_EQ(url.target, c.target) << c.text;
  }
}

TEST(HttpUrl, RefusesWhatIsNoUrl) {
  // Refused: no scheme, a scheme starting with a digit, an empty host, a port of 0, above 65535 or
  // not decimal, an unclosed IPv6 bracket, and a space or CR LF in the target.
  const char* cases[] = {
      "",
      "not a url",
      "example.test/x",
      "://h/x",
      "1http://h/",
      "http://",
      "http:///x",
      "http://h:0/",
      "http://h:65536/",
      "http://h:8o/",
      "http://[::1/x",
      "http://h/a b",
      "http://h/\r\nX: y",
  };
  for (const char* text : cases) {
    EXPECT_THROW(HttpUrl::Parse(text), std::invalid_argument) << text;
  }
}

TEST(HttpUrl, ResolvesLocations) {
  HttpUrl base = HttpUrl::Parse("http://h:81/dir/page.xml?q=1");
  struct Case {
    const char* location;
    const char* host;
    const char* port;
    const char* target;
    const char* scheme;
  };
  // Relative paths join the base directory /dir/. A query-only reference keeps the base path and
  // replaces its query, a scheme-relative one keeps http, and a URL inside a query is not taken as
  // the new location.
  const Case cases[] = {
      {"http://other/x", "other", "80", "/x", "http"},
      {"https://other/x", "other", "443", "/x", "https"},
      {"//other:82/x", "other", "82", "/x", "http"},
      {"/abs?z", "h", "81", "/abs?z", "http"},
      {"rel.xml", "h", "81", "/dir/rel.xml", "http"},
      {"?only=query", "h", "81", "/dir/page.xml?only=query", "http"},
      {"sub/x.xml#f", "h", "81", "/dir/sub/x.xml", "http"},
      {"next.xml?from=http://other/x", "h", "81", "/dir/next.xml?from=http://other/x", "http"},
      {"/go?to=http://other/x", "h", "81", "/go?to=http://other/x", "http"},
      // Dot segments go to the server as given.
      {"../up.xml", "h", "81", "/dir/../up.xml", "http"},
      {"/a/./b/../c", "h", "81", "/a/./b/../c", "http"},
  };
  for (const Case& c : cases) {
    HttpUrl url = base.Resolve(c.location);
    EXPECT_EQ(url.scheme, c.scheme) << c.location;
    EXPECT_EQ(url.host, c.host) << c.location;
    EXPECT_EQ(url.port, c.port) << c.location;
    EXPECT_EQ(url.target, c.target) << c.location;
  }
  // Resolve refuses a space in the target just as Parse does.
  EXPECT_THROW(base.Resolve("/a b"), std::invalid_argument);
}

}  // namespace
