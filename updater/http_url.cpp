/*
 * Splits an absolute URL into scheme, host, port and request target, throwing
 * std::invalid_argument on malformed text. Resolve turns a redirect Location into a full URL. It
 * hands absolute and scheme-relative forms to Parse and builds other forms from a copy of this
 * URL.
 */
#include "updater/http_url.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "base/ascii_text.h"

namespace {

bool IsSchemeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Characters that never stand in a request line or a host name.
bool HasControlOrBlank(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
  });
}

// Other schemes get an empty port.
std::string DefaultPort(const std::string& scheme) {
  if (scheme == "http") return "80";
  if (scheme == "https") return "443";
  return "";
}

}  // namespace

HttpUrl HttpUrl::Parse(const std::string& text) {
  if (HasControlOrBlank(text)) throw std::invalid_argument("URL holds blanks or control characters");
  std::string::size_type colon = text.find("://");
  // A position of 0 means text starts with "://", leaving no scheme.
  if (colon == std::string::npos || colon == 0) throw std::invalid_argument("no scheme");
  HttpUrl url;
  url.scheme = text.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(url.scheme[0])) ||
      !std::all_of(url.scheme.begin(), url.scheme.end(), IsSchemeChar))
    throw std::invalid_argument("bad scheme");
  url.scheme = pravik::ToLowerAscii(url.scheme);

  std::string rest = text.substr(colon + 3);
  std::string::size_type fragment = rest.find('#');
  if (fragment != std::string::npos) rest.erase(fragment);
  std::string::size_type pathStart = rest.find_first_of("/?");
  std::string authority = rest.substr(0, pathStart);
  url.target = pathStart == std::string::npos ? "/" : rest.substr(pathStart);
  if (url.target[0] == '?') url.target.insert(0, "/");

  std::string::size_type at = authority.rfind('@');
  // Only the last "@" before the path counts: the authority "u@v@h" gives host "h".
  if (at != std::string::npos) authority.erase(0, at + 1);
  std::string portText;
  // "[::1]:8080" gives host "::1" and port "8080"; any text after "]" other than ":" fails.
  if (!authority.empty() && authority[0] == '[') {
    std::string::size_type close = authority.find(']');
    if (close == std::string::npos) throw std::invalid_argument("bad IPv6 host");
    url.host = authority.substr(1, close - 1);
    std::string after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') throw std::invalid_argument("bad host");
      portText = after.substr(1);
    }
  } else {
    std::string::size_type portColon = authority.find(':');
    url.host = authority.substr(0, portColon);
    if (portColon != std::string::npos) portText = authority.substr(portColon + 1);
  }
  if (url.host.empty()) throw std::invalid_argument("no host");
  if (portText.empty()) {
    url.port = DefaultPort(url.scheme);
  } else {
    // Limiting the length to five digits keeps stoi from overflowing. "0" and "70000" fail, while
    // "00080" passes and is kept as written.
    if (portText.size() > 5 ||
        !std::all_of(portText.begin(), portText.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        std::stoi(portText) < 1 || std::stoi(portText) > 65535)
      throw std::invalid_argument("bad port");
    url.port = portText;
  }
  return url;
}

HttpUrl HttpUrl::Resolve(const std::string& location) const {
  // Absolute only when a scheme stands before "://": "a?u=http://x" is a relative reference.
  std::string::size_type colon = location.find("://");
  if (colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(location[0])) &&
      std::all_of(location.begin(), location.begin() + colon, IsSchemeChar)) {
    return Parse(location);
  }
  if (location.compare(0, 2, "//") == 0) return Parse(scheme + ":" + location);
  if (HasControlOrBlank(location)) throw std::invalid_argument("Location holds blanks or control characters");
  HttpUrl resolved = *this;
  // An empty reference such as "#top" returns this URL unchanged.
  std::string relative = location.substr(0, location.find('#'));
  if (relative.empty()) return resolved;
  if (relative[0] == '/') {
    resolved.target = relative;
  } else {
    // With target "/a/b?q", "c" gives "/a/c" and "?z" gives "/a/b?z".
    std::string base = target.substr(0, target.find('?'));
    if (relative[0] == '?') {
      resolved.target = base + relative;
    } else {
      resolved.target = base.substr(0, base.rfind('/') + 1) + relative;
    }
  }
  return resolved;
}
