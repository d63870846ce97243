// A rewrite of JSON texts before Boost.JSON parses them (internal to pravik_json).
#pragma once

#include <string>

namespace JsonNS {
namespace detail {

// The reference parser reads numbers with strtod, so a number whose exponent is beyond int range is
// infinity, or a zero of the number's sign; Boost.JSON refuses such a number ("exponent overflow"). Every
// number with an exponent whose value lies far outside a double's range is therefore replaced by a short
// number of the same value: 1e999 (infinity), 0.0, or these with a minus sign. Strings, and runs of
// number characters that are no well-formed number, are left alone, so a text stays valid or invalid as
// it was. Returns false, leaving `out` alone, when the text holds no such number.
bool ShortenFarNumbers(const std::string& text, std::string& out);

}  // namespace detail
}  // namespace JsonNS
