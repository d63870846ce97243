#include "plugins/common/json_far_numbers.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace JsonNS {
namespace detail {
namespace {

// A number whose first significant digit stands at a decimal exponent beyond this is infinity or zero
// for strtod: a double ends near 1e308 and its smallest step is near 4.9e-324.
constexpr std::int64_t kFarExponent = 400;

// Exponents are saturated here; the digits before the exponent cannot shift it back into range.
constexpr std::int64_t kExponentCap = 1000000000000000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNumberChar(char c) { return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

std::size_t SkipDigits(std::string_view s, std::size_t at) {
  while (at < s.size() && IsDigit(s[at])) ++at;
  return at;
}

// The replacement of a whole run of number characters, or an empty view when the run is no well-formed
// number with an exponent (-?(0|[1-9][0-9]*)(.[0-9]+)?[eE][+-]?[0-9]+) or lies within reach of a double.
std::string_view Replacement(std::string_view run) {
  std::size_t at = 0;
  const bool negative = at < run.size() && run[at] == '-';
  if (negative) ++at;
  if (at == run.size() || !IsDigit(run[at])) return {};
  const std::size_t intStart = at;
  at = run[at] == '0' ? at + 1 : SkipDigits(run, at);
  const std::size_t intEnd = at;
  std::size_t fracStart = at, fracEnd = at;
  if (at < run.size() && run[at] == '.') {
    fracStart = at + 1;
    fracEnd = at = SkipDigits(run, fracStart);
    if (fracEnd == fracStart) return {};
  }
  if (at == run.size() || (run[at] != 'e' && run[at] != 'E')) return {};
  ++at;
  const bool negativeExponent = at < run.size() && run[at] == '-';
  if (at < run.size() && (run[at] == '-' || run[at] == '+')) ++at;
  const std::size_t expStart = at;
  at = SkipDigits(run, at);
  if (at == expStart || at != run.size()) return {};

  std::int64_t exponent = 0;
  for (std::size_t i = expStart; i < run.size(); ++i) {
    exponent = std::min(exponent * 10 + (run[i] - '0'), kExponentCap);
  }
  if (negativeExponent) exponent = -exponent;

  // The value is 0.d...d times ten to `leading`, d being the digits from the first one that is not 0.
  const auto isSignificant = [](char c) { return c != '0'; };
  const char* firstInt = std::find_if(run.data() + intStart, run.data() + intEnd, isSignificant);
  const char* firstFrac = std::find_if(run.data() + fracStart, run.data() + fracEnd, isSignificant);
  bool zero = false;
  std::int64_t leading = exponent;
  if (firstInt != run.data() + intEnd) {
    leading += run.data() + intEnd - firstInt;
  } else if (firstFrac != run.data() + fracEnd) {
    leading -= firstFrac - (run.data() + fracStart);
  } else {
    zero = true;
  }
  if (leading >= -kFarExponent && leading <= kFarExponent) return {};
  if (zero || leading < 0) return negative ? "-0.0" : "0.0";
  return negative ? "-1e999" : "1e999";
}

}  // namespace

bool ShortenFarNumbers(const std::string& text, std::string& out) {
  std::string result;
  std::size_t copied = 0;  // text before this is in `result`
  bool changed = false, inString = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (inString) {
      if (c == '"') inString = false;
      i += c == '\\' ? 2 : 1;  // an escaped quote does not end the string
      continue;
    }
    if (c == '"') inString = true;
    if (!IsNumberChar(c)) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && IsNumberChar(text[end])) ++end;
    const std::string_view replacement = Replacement(std::string_view(text).substr(i, end - i));
    if (!replacement.empty()) {
      result.append(text, copied, i - copied);
      result.append(replacement.data(), replacement.size());
      copied = end;
      changed = true;
    }
    i = end;
  }
  if (!changed) return false;
  result.append(text, copied, std::string::npos);
  out.swap(result);
  return true;
}

}  // namespace detail
}  // namespace JsonNS
