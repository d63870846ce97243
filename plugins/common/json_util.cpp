/*
 * Reads parsed Boost.JSON values through views that answer an empty, zero or null value instead of
 * failing, and writes values back as compact text. Dump walks a value recursively and appends to
 * one caller-owned string. It sends integers that fit an int to DumpInt and every other number to
 * DumpDouble, and it sends strings and member names to DumpString, which escapes them. When the
 * kind is wrong, the views return references to function-local statics, which live for the whole
 * program. A reference to a real member or element lives only as long as the value it came from.
 */
#include "plugins/common/json_util.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

namespace JsonNS {
namespace {

// Copies s one byte at a time, so multi-byte UTF-8 and invalid bytes pass through unchanged. The
// exceptions are the escapes below and the two three-byte sequences checked for, so "\xc3\xa9"
// stays raw while a tab becomes \t.
void DumpString(boost::json::string_view s, std::string& out) {
  out += '"';
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(s[i]);
    switch (ch) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (ch <= 0x1f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", ch);
          out += buf;
        } else if (ch == 0xe2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(s[i + 2]) == 0xa8 ||
                    static_cast<unsigned char>(s[i + 2]) == 0xa9)) {
          // U+2028 and U+2029 are escaped so that the text stays valid inside script sources.
          out += static_cast<unsigned char>(s[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
          // Skips the two continuation bytes that the escape already stands for. The bound i + 2 <
          // s.size() above means a sequence cut off at the end of the string is copied byte by
          // byte instead.
          i += 2;
        } else {
          out += static_cast<char>(ch);
        }
    }
  }
  out += '"';
}

// NaN and infinities have no JSON form, so they are written as null.
void DumpDouble(double d, std::string& out) {
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  char buf[32];
  // %.17g always keeps enough digits to read back the same double, so 0.1 prints as
  // 0.10000000000000001, 1e20 as 1e+20 and 1.0 as 1. The longest output, about 24 characters, fits
  // in 32 bytes.
  std::snprintf(buf, sizeof buf, "%.17g", d);
  out += buf;
}

void DumpInt(int i, std::string& out) {
  // The longest int, -2147483648, is 11 characters, which with the terminator fits in 16 bytes.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", i);
  out += buf;
}

}  // namespace

std::string StringView(const Value& v) {
  // Copies by data and size, so embedded zero bytes survive.
  if (const boost::json::string* s = v.if_string()) return std::string(s->data(), s->size());
  return std::string();
}

double NumberView(const Value& v) {
  switch (v.kind()) {
    case boost::json::kind::int64:
      return static_cast<double>(v.get_int64());
    case boost::json::kind::uint64:
      // Values above 2^53 are rounded in the cast, so 18446744073709551615 reads as
      // 1.8446744073709552e+19.
      return static_cast<double>(v.get_uint64());
    case boost::json::kind::double_:
      return v.get_double();
    default:
      return 0;
  }
}

int IntView(const Value& v) {
  switch (v.kind()) {
    case boost::json::kind::int64: {
      const int64_t i = v.get_int64();
      // Saturates instead of wrapping, so 3000000000 reads as INT_MAX and -3000000000 reads as
      // INT_MIN.
      return i > INT_MAX ? INT_MAX : i < INT_MIN ? INT_MIN : static_cast<int>(i);
    }
    case boost::json::kind::uint64: {
      const uint64_t u = v.get_uint64();
      // An unsigned value can only leave the range upward, so no lower bound is needed.
      return u > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(u);
    }
    case boost::json::kind::double_: {
      // A cast of a double outside int range is undefined; such values saturate instead.
      const double d = std::trunc(v.get_double());
      // trunc keeps NaN, and every comparison with NaN is false. Without this check, NaN would
      // reach the cast.
      if (std::isnan(d)) return 0;
      // INT_MAX converts exactly to 2147483647.0, so >= catches it and everything above it. For
      // example -2.9 truncates to -2 and falls through to the cast.
      if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
      if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
      return static_cast<int>(d);
    }
    default:
      return 0;
  }
}

bool BoolView(const Value& v) {
  const bool* b = v.if_bool();
  // Only the bool kind counts, so the number 1 and the string "true" both read as false.
  return b && *b;
}

const Array& ArrayView(const Value& v) {
  static const Array empty;
  const Array* a = v.if_array();
  return a ? *a : empty;
}

const Object& ObjectView(const Value& v) {
  static const Object empty;
  const Object* o = v.if_object();
  return o ? *o : empty;
}

// Also returns the shared null when v is not an object, so lookups can be chained, as in
// Member(Member(v, "a"), "x"), without checking kinds.
const Value& Member(const Value& v, const std::string& name) {
  static const Value null;
  if (const Object* o = v.if_object()) {
    if (const Value* m = o->if_contains(name)) return *m;
  }
  return null;
}

const Value& Element(const Value& v, std::size_t index) {
  static const Value null;
  const Array* a = v.if_array();
  // An index at or past size(), or a v that is not an array, yields the static null instead of
  // throwing.
  return a && index < a->size() ? (*a)[index] : null;
}

// Recurses once for each level of array or object nesting, so stack depth follows the depth of the
// value.
void Dump(const Value& v, std::string& out) {
  switch (v.kind()) {
    case boost::json::kind::null:
      out += "null";
      break;
    case boost::json::kind::bool_:
      out += v.get_bool() ? "true" : "false";
      break;
    case boost::json::kind::int64: {
      const int64_t i = v.get_int64();
      // int64 values outside int range go through DumpDouble. For example 12345678901 has 11
      // significant digits and still prints exactly under %.17g.
      if (i >= INT_MIN && i <= INT_MAX)
        DumpInt(static_cast<int>(i), out);
      else
        DumpDouble(static_cast<double>(i), out);
      break;
    }
    case boost::json::kind::uint64: {
      const uint64_t u = v.get_uint64();
      // Every uint64 above INT_MAX, up to 18446744073709551615, is written as a double.
      if (u <= static_cast<uint64_t>(INT_MAX))
        DumpInt(static_cast<int>(u), out);
      else
        DumpDouble(static_cast<double>(u), out);
      break;
    }
    case boost::json::kind::double_:
      DumpDouble(v.get_double(), out);
      break;
    case boost::json::kind::string:
      DumpString(v.get_string(), out);
      break;
    case boost::json::kind::array: {
      out += '[';
      bool first = true;
      for (const Value& e : v.get_array()) {
        if (!first) out += ", ";
        first = false;
        Dump(e, out);
      }
      out += ']';
      break;
    }
    case boost::json::kind::object: {
      // Members are written in byte order of their names, as from an ordered map; the object keeps
      // insertion order, so sort pointers to its members.
      const Object& o = v.get_object();
      // Sorts pointers instead of the members themselves, so keys and values are never copied just
      // for ordering.
      std::vector<const boost::json::key_value_pair*> members;
      members.reserve(o.size());
      for (const auto& m : o) members.push_back(&m);
      // string_view compares through char_traits<char>, which orders by unsigned byte value. So
      // "B" (0x42) comes before "a", and a name starting with 0xc3 comes after "z".
      std::sort(members.begin(), members.end(), [](const auto* a, const auto* b) {
        const std::string_view ka(a->key().data(), a->key().size());
        const std::string_view kb(b->key().data(), b->key().size());
        return ka < kb;
      });
      out += '{';
      bool first = true;
      for (const auto* m : members) {
        if (!first) out += ", ";
        first = false;
        DumpString(m->key(), out);
        out += ": ";
        Dump(m->value(), out);
      }
      out += '}';
      break;
    }
  }
}

// Starts from an empty string, so the result holds only this value's text.
std::string Dump(const Value& v) {
  std::string out;
  Dump(v, out);
  return out;
}

}  // namespace JsonNS
