// The URL and Location parser: whatever a description or a server sends, a URL that parses carries no
// blank or control character into the request line or the Host field, and its parts keep their forms.
//
// Input: a URL, then after the first line feed the Location values of redirects, one per line, each
// resolved against the URL before it.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fuzz/targets/fuzz_support.h"
#include "updater/http_url.h"

namespace {

bool IsBlankOrControl(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u <= 0x20 || u == 0x7F;
}

bool Clean(const std::string& text) {
  for (char c : text) {
    if (IsBlankOrControl(c)) return false;
  }
  return true;
}

void CheckUrl(const HttpUrl& url) {
  FUZZ_CHECK(!url.host.empty(), "empty host");
  FUZZ_CHECK(Clean(url.host), "blank or control character in the host");
  FUZZ_CHECK(url.host.find_first_of("/?#") == std::string::npos, "path, query or fragment in the host");
  FUZZ_CHECK(Clean(url.target), "blank or control character in the request target");
  FUZZ_CHECK(!url.target.empty() && url.target[0] == '/', "request target does not start with /");
  FUZZ_CHECK(url.target.find('#') == std::string::npos, "fragment in the request target");
  FUZZ_CHECK(Clean(url.scheme) && !url.scheme.empty(), "bad scheme");
  for (char c : url.scheme) FUZZ_CHECK(!(c >= 'A' && c <= 'Z'), "scheme not in lower case");
  if (url.scheme == "http") {
    FUZZ_CHECK(!url.port.empty(), "http URL without a port");
  }
  if (!url.port.empty()) {
    FUZZ_CHECK(url.port.size() <= 5, "port too long");
    for (char c : url.port) FUZZ_CHECK(c >= '0' && c <= '9', "port not a number");
    const long port = std::stol(url.port);
    FUZZ_CHECK(port >= 1 && port <= 65535, "port out of range");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t end = input.find('\n');
  HttpUrl url;
  try {
    url = HttpUrl::Parse(input.substr(0, end));
  } catch (const std::invalid_argument&) {
    return 0;
  }
  CheckUrl(url);
  while (end != std::string::npos) {
    const size_t start = end + 1;
    end = input.find('\n', start);
    const std::string location =
        input.substr(start, end == std::string::npos ? std::string::npos : end - start);
    try {
      url = url.Resolve(location);
    } catch (const std::invalid_argument&) {
      continue;  // this redirect fails; the next line tries from the same URL
    }
    CheckUrl(url);
  }
  return 0;
}
