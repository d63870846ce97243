// JsonNS::Parse: Boost.JSON's parser driven by a value builder of our own. The builder converts every
// non-integer number from its text with correct rounding, as the reference parser's strtod does; Boost's
// own conversion of this version is off by one unit in the last place for many inputs, which the
// "%.17g" writer then shows.
#include "plugins/common/json_util.h"

#include "plugins/common/json_far_numbers.h"

#include <boost/json/basic_parser_impl.hpp>

#include <algorithm>
#include <charconv>
#include <exception>
#include <string>
#include <system_error>

namespace JsonNS {
namespace {

using boost::json::error_code;
using boost::json::string_view;

class ValueBuilder {
 public:
  static constexpr std::size_t max_object_size = boost::json::object::max_size();
  static constexpr std::size_t max_array_size = boost::json::array::max_size();
  static constexpr std::size_t max_key_size = boost::json::string::max_size();
  static constexpr std::size_t max_string_size = boost::json::string::max_size();

  explicit ValueBuilder(boost::json::storage_ptr sp) : stack(std::move(sp)) {}

  boost::json::value_stack stack;

  bool on_document_begin(error_code&) { return true; }
  bool on_document_end(error_code&) { return true; }
  bool on_object_begin(error_code& ec) { return EnterContainer(ec); }
  bool on_object_end(std::size_t n, error_code&) {
    --level_;
    stack.push_object(n);
    return true;
  }
  bool on_array_begin(error_code& ec) { return EnterContainer(ec); }
  bool on_array_end(std::size_t n, error_code&) {
    --level_;
    stack.push_array(n);
    return true;
  }
  bool on_key_part(string_view s, std::size_t, error_code&) {
    stack.push_chars(s);
    return true;
  }
  bool on_key(string_view s, std::size_t, error_code&) {
    stack.push_key(s);
    return true;
  }
  bool on_string_part(string_view s, std::size_t, error_code&) {
    stack.push_chars(s);
    return true;
  }
  bool on_string(string_view s, std::size_t, error_code& ec) {
    if (!ValueAllowed(ec)) return false;
    stack.push_string(s);
    return true;
  }
  bool on_number_part(string_view s, error_code&) {
    number_.append(s.data(), s.size());
    return true;
  }
  bool on_int64(std::int64_t i, string_view, error_code& ec) {
    number_.clear();
    if (!ValueAllowed(ec)) return false;
    stack.push_int64(i);
    return true;
  }
  bool on_uint64(std::uint64_t u, string_view, error_code& ec) {
    number_.clear();
    if (!ValueAllowed(ec)) return false;
    stack.push_uint64(u);
    return true;
  }
  bool on_double(double approximate, string_view s, error_code& ec) {
    if (!ValueAllowed(ec)) return false;
    number_.append(s.data(), s.size());
    stack.push_double(CorrectlyRounded(number_, approximate));
    number_.clear();
    return true;
  }
  bool on_bool(bool b, error_code& ec) {
    if (!ValueAllowed(ec)) return false;
    stack.push_bool(b);
    return true;
  }
  bool on_null(error_code& ec) {
    if (!ValueAllowed(ec)) return false;
    stack.push_null();
    return true;
  }
  bool on_comment_part(string_view, error_code&) { return true; }
  bool on_comment(string_view, error_code&) { return true; }

 private:
  // The reference parser checks the level of every value it starts (the root is level 0), so a container
  // at the deepest level may be empty but may hold nothing. Checking as values start also covers values
  // that a later duplicate key replaces.
  bool ValueAllowed(error_code& ec) {
    if (level_ <= kMaxNestingLevel) return true;
    ec = boost::json::error::too_deep;
    return false;
  }
  bool EnterContainer(error_code& ec) {
    if (!ValueAllowed(ec)) return false;
    ++level_;
    return true;
  }

  // Beyond the range of a double the approximation is already what strtod gives: infinity, or a zero
  // of the number's sign.
  static double CorrectlyRounded(const std::string& text, double approximate) {
    double exact = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), exact);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() ? exact : approximate;
  }

  std::string number_;  // the parts of a number split across input buffers
  int level_ = 0;       // of the next value to start
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of a "\uXXXX" escape at `at`, or -1.
int EscapedUnit(const std::string& text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  int unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const int digit = HexValue(text[i]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// The reference parser takes an escaped surrogate without its partner and writes it as three bytes of
// generalised UTF-8; Boost.JSON refuses the document. Such escapes inside strings are replaced by those
// bytes, which the parser then keeps as it keeps any invalid UTF-8. Escaped pairs stay for the parser.
// Returns false, leaving `out` alone, when the text holds no such escape.
bool ReplaceLoneSurrogates(const std::string& text, std::string& out) {
  if (text.find("\\u") == std::string::npos) return false;
  std::string result;
  result.reserve(text.size());
  bool changed = false, inString = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (!inString || c != '\\') {
      if (c == '"') inString = !inString;
      result += c;
      ++i;
      continue;
    }
    const int unit = EscapedUnit(text, i);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const int low = EscapedUnit(text, i + 6);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        result.append(text, i, 12);
        i += 12;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      result += static_cast<char>(0xE0 | (unit >> 12));
      result += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      result += static_cast<char>(0x80 | (unit & 0x3F));
      changed = true;
      i += 6;
      continue;
    }
    // Any other escape is copied whole, so an escaped quote or backslash does not end the string.
    const std::size_t length = std::min<std::size_t>(unit >= 0 ? 6 : 2, text.size() - i);
    result.append(text, i, length);
    i += length;
  }
  if (!changed) return false;
  out.swap(result);
  return true;
}

}  // namespace

bool Parse(const std::string& text, Value& out, std::string* error) {
  boost::json::parse_options options;
  options.max_depth = kMaxNestingLevel + 1;  // containers only; the builder checks every value
  options.allow_comments = false;
  options.allow_trailing_commas = false;
  options.allow_invalid_utf8 = true;
  out = nullptr;
  try {
    boost::json::basic_parser<ValueBuilder> parser(options, boost::json::storage_ptr());
    parser.handler().stack.reset();
    std::string withSurrogates, withNumbers;
    const std::string* input = &text;
    if (ReplaceLoneSurrogates(*input, withSurrogates)) input = &withSurrogates;
    if (detail::ShortenFarNumbers(*input, withNumbers)) input = &withNumbers;
    error_code ec;
    const std::size_t used = parser.write_some(false, input->data(), input->size(), ec);
    if (!ec && used < input->size()) ec = boost::json::error::extra_data;
    if (!ec && !parser.done()) ec = boost::json::error::incomplete;
    if (ec) {
      if (error) *error = ec.message();
      return false;
    }
    out = parser.handler().stack.release();
    return true;
  } catch (const std::exception& e) {  // out of memory
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace JsonNS
