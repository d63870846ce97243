// The parts of an absolute URL that an HTTP request needs.
// Deliberately looser than RFC 3986 (and so not a general URL library): the target goes to the server as
// written, dot segments and bytes outside the URL grammar included, and the host follows the last "@".
#pragma once

#include <string>

struct HttpUrl {
  std::string scheme;  // lower case
  std::string host;    // without brackets for an IPv6 literal
  std::string port;    // the given port, or the scheme's default ("80" for http)
  std::string target;  // path and query, "/" at least; never a fragment

  // Parses "scheme://[user@]host[:port][/path][?query][#fragment]". Throws std::invalid_argument for
  // text that is not such a URL.
  static HttpUrl Parse(const std::string& text);

  // Resolves a Location value against this URL: absolute URLs stand as they are, "//host/..." takes this
  // scheme, "/path" this host, anything else the folder of this target. Throws like Parse.
  HttpUrl Resolve(const std::string& location) const;
};
