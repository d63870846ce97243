/*
 * Tests JsonNS parsing, views and writing through tables, where each row names an input and what
 * Parse or Dump must give for it. Nested and NestedObjects build deep inputs for checking the
 * nesting limit. DumpCase rows parse their input and compare the Dump text, so they check Parse's
 * number conversion through Dump's formatting.
 */
#include "plugins/common/json_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using JsonNS::Value;

// For example Nested(2, "1") gives "[[1]]".
std::string Nested(int levels, const std::string& inner) {
  return std::string(levels, '[') + inner + std::string(levels, ']');
}

// For example NestedObjects(2, "1") gives {"k": {"k": 1}}.
std::string NestedObjects(int levels, const std::string& inner) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += "{\"k\": ";
  return text + inner + std::string(levels, '}');
}

struct DumpCase {
  std::string input;  // parsed, then written
  std::string expected;
};

struct ParseCase {
  const char* name;
  std::string text;
  bool ok;
};

TEST(JsonParse, AcceptsWhatTheReferenceParserAccepts) {
  // Depth cases, with the root at level 0: 200 arrays put the value at level 200, which is
  // accepted. 201 arrays put it at level 201, which fails. With 201 empty arrays the innermost
  // array sits at level 200, so the parse passes. Under the duplicate key the object takes level
  // 0, so Nested(200, "1") puts the value at level 201, and the parse fails even though a later
  // "a" replaces that value.
  const ParseCase cases[] = {
      {"plain object", R"({"a": [1, 2.5, "x", true, null]})", true},
      {"white space around", " \t\r\n[1] \n", true},
      {"empty text", "", false},
      {"only blanks", "   ", false},
      {"trailing comma in array", "[1,]", false},
      {"trailing comma in object", R"({"a":1,})", false},
      {"line comment", "// c\n[1]", false},
      {"block comment", "[1 /* c */]", false},
      {"garbage after root", "[1] x", false},
      {"second root", "[1] [2]", false},
      {"leading zero", "[01]", false},
      {"unescaped control character", "[\"a\x01\"]", false},
      {"single quotes", "['a']", false},
      {"bare word", "[nul]", false},
      {"invalid UTF-8 kept", "[\"\xff\xfe\x80\"]", true},
      {"200 levels holding a value", Nested(200, "1"), true},
      {"201 levels holding a value", Nested(201, "1"), false},
      {"201 levels, innermost empty", Nested(201, ""), true},
      {"202 levels, innermost empty", Nested(202, ""), false},
      {"200 object levels holding a value", NestedObjects(200, "1"), true},
      {"201 object levels holding a value", NestedObjects(201, "1"), false},
      {"too deep value replaced by a later duplicate key", R"({"a": )" + Nested(200, "1") + R"(, "a": 1})",
       false},
      {"deepest value under a duplicate key", R"({"a": )" + Nested(199, "1") + R"(, "a": 1})", true},
      // Exponents beyond int range are read, as strtod reads them; a malformed number stays an error.
      {"exponent beyond int range", "[1e2147483648]", true},
      {"negative exponent beyond int range", "-1e-99999999999", true},
      {"huge exponent after a leading zero", "[01e99999999999]", false},
      {"huge exponent without a digit before the point", "[.1e99999999999]", false},
      {"huge exponent without a digit after the point", "[1.e99999999999]", false},
      {"huge exponent after a plus sign", "[+1e99999999999]", false},
      {"huge exponent with two signs", "[1e+-99999999999]", false},
      {"huge exponent followed by a letter", "[1e99999999999x]", false},
      {"huge exponent followed by a second number", "[1e99999999999 1]", false},
      {"huge exponent as a member name", "{1e99999999999: 1}", false},
      {"huge exponent in an unclosed array", "[1e99999999999", false},
  };
  for (const ParseCase& c : cases) {
    Value v;
    std::string error;
    EXPECT_EQ(JsonNS::Parse(c.text, v, &error), c.ok) << c.name << ": " << error;
    if (!c.ok) {
      // A failed parse must leave the output null and give a non-empty reason.
      EXPECT_TRUE(v.is_null()) << c.name;
      EXPECT_FALSE(error.empty()) << c.name;
    }
  }
}

TEST(JsonParse, KeepsInvalidUtf8BytesAndLastOfDuplicateKeys) {
  Value v;
  ASSERT_TRUE(JsonNS::Parse("{\"k\": \"a\xff\", \"d\": 1, \"d\": 2}", v));
  EXPECT_EQ(JsonNS::StringView(JsonNS::Member(v, "k")), "a\xff");
  // The later of two duplicate keys is the one kept.
  EXPECT_EQ(JsonNS::IntView(JsonNS::Member(v, "d")), 2);
}

// A lone high or low surrogate stays in its three-byte form, even when a full pair or a plain
// escape follows it. An escaped backslash followed by "ud800" stays literal text.
TEST(JsonParse, KeepsEscapedSurrogatesWithoutTheirPartner) {
  struct Case {
    std::string text, expected;
  } cases[] = {
      {R"(["\ud83d\ude00"])", "\xf0\x9f\x98\x80"},  // a pair is one code point
      {R"(["\ud800x"])", "\xed\xa0\x80x"},
      {R"(["\uDC00"])", "\xed\xb0\x80"},
      {R"(["\ud800\ud800\udc00"])", "\xed\xa0\x80\xf0\x90\x80\x80"},
      {R"(["\ud800\u0041"])",
       "\xed\xa0\x80"
       "A"},
      {R"(["\\ud800"])", "\\ud800"},  // an escaped backslash, no escape of a code unit
      {R"(["\"\ud800"])", "\"\xed\xa0\x80"},
  };
  for (const Case& c : cases) {
    Value v;
    std::string error;
    ASSERT_TRUE(JsonNS::Parse(c.text, v, &error)) << c.text << ": " << error;
    EXPECT_EQ(JsonNS::StringView(JsonNS::Element(v, 0)), c.expected) << c.text;
  }
  Value v;
  // Keeping lone surrogates must not make an unterminated string, or an escape outside a string,
  // parse.
  EXPECT_FALSE(JsonNS::Parse(R"(["\ud800)", v)) << "an unterminated string stays an error";
  EXPECT_FALSE(JsonNS::Parse(R"([\ud800])", v)) << "an escape outside a string stays an error";
}

// Dump writes infinity as null, so the null rows show overflow, while 0 and -0 rows show a zero
// that keeps its sign.
TEST(JsonParse, ReadsHugeExponentsAsStrtodDoes) {
  const DumpCase cases[] = {
      {"[1e2147483648, -1e2147483648, 1E+99999999999999999999999, 1.5e2147483647]",
       "[null, null, null, null]"},
      {"[1e-99999999999, -1e-99999999999, 0e99999999999, -0e99999999999, 0.000e-2147483649]",
       "[0, -0, 0, -0, 0]"},
      // An exponent within int range that the digits before it push out of range.
      {"[1.00e-2147483647, -123456789012345678901234e2147483647]", "[0, null]"},
      // Far exponents that the digits before them bring back into range, and exponents with leading zeros.
      {"[0." + std::string(500, '0') + "1e600, 1" + std::string(500, '0') + "e-600]",
       "[9.9999999999999997e+98, 1e-100]"},
      {"[1e0000000000000000000002, 25e-0000000000000000000001]", "[100, 2.5]"},
      // Number characters inside strings are text.
      {R"(["1e2147483648", "\"1e2147483648"])", R"(["1e2147483648", "\"1e2147483648"])"},
  };
  for (const DumpCase& c : cases) {
    Value v;
    std::string error;
    ASSERT_TRUE(JsonNS::Parse(c.input, v, &error)) << c.input.substr(0, 80) << ": " << error;
    EXPECT_EQ(JsonNS::Dump(v), c.expected) << c.input.substr(0, 80);
  }
  Value v;
  ASSERT_TRUE(JsonNS::Parse("[-1e2147483648, -1e-2147483648]", v));
  EXPECT_EQ(JsonNS::NumberView(JsonNS::Element(v, 0)), -std::numeric_limits<double>::infinity());
  // -0.0 compares equal to 0.0, so only signbit can show that the sign of the zero was kept.
  EXPECT_TRUE(std::signbit(JsonNS::NumberView(JsonNS::Element(v, 1))));
  EXPECT_EQ(JsonNS::NumberView(JsonNS::Element(v, 1)), 0.0);
}

TEST(JsonViews, ReadOtherKindsAsEmpty) {
  Value v;
  ASSERT_TRUE(JsonNS::Parse(R"({"s": "text", "i": 7, "d": -2.9, "big": 1e300, "neg": -1e300,
                                "b": true, "a": [1, "two"], "o": {"x": 1}, "n": null})",
                            v));
  using JsonNS::Member;
  EXPECT_EQ(JsonNS::StringView(Member(v, "s")), "text");
  EXPECT_EQ(JsonNS::StringView(Member(v, "i")), "");
  EXPECT_EQ(JsonNS::StringView(Member(v, "missing")), "");
  EXPECT_EQ(JsonNS::IntView(Member(v, "i")), 7);
  EXPECT_EQ(JsonNS::IntView(Member(v, "d")), -2);  // cut toward zero
  EXPECT_EQ(JsonNS::IntView(Member(v, "big")), 2147483647);
  // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
  EXPECT_EQ(JsonNS::IntView(Member(v, "neg")), -2147483647 - 1);
  EXPECT_EQ(JsonNS::IntView(Member(v, "s")), 0);
  EXPECT_DOUBLE_EQ(JsonNS::NumberView(Member(v, "i")), 7.0);
  EXPECT_TRUE(JsonNS::BoolView(Member(v, "b")));
  EXPECT_FALSE(JsonNS::BoolView(Member(v, "i")));
  EXPECT_EQ(JsonNS::ArrayView(Member(v, "a")).size(), 2u);
  EXPECT_TRUE(JsonNS::ArrayView(Member(v, "o")).empty());
  EXPECT_EQ(JsonNS::ObjectView(Member(v, "o")).size(), 1u);
  EXPECT_TRUE(JsonNS::ObjectView(Member(v, "a")).empty());
  EXPECT_EQ(JsonNS::StringView(JsonNS::Element(Member(v, "a"), 1)), "two");
  EXPECT_TRUE(JsonNS::Element(Member(v, "a"), 2).is_null());
  EXPECT_TRUE(JsonNS::Element(Member(v, "o"), 0).is_null());
  EXPECT_TRUE(JsonNS::Member(Member(v, "a"), "x").is_null());
}

// "-0" parses as the integer 0 and prints 0, while "-0.0" is a double and prints -0. Also
// 2147483648 and 18446744073709551615 exceed int, so they go through %.17g.
TEST(JsonDump, WritesTheReferenceCompactText) {
  const DumpCase cases[] = {
      {"null", "null"},
      {"true", "true"},
      {"[]", "[]"},
      {"{}", "{}"},
      {"[1,2 ,3]", "[1, 2, 3]"},
      {R"({"b":1,"a":{"z":[],"y":{}},"B":null})", R"({"B": null, "a": {"y": {}, "z": []}, "b": 1})"},
      {"{\"\xc3\xa9\":1,\"z\":2}", "{\"z\": 2, \"\xc3\xa9\": 1}"},  // byte order, not code points
      {"[0, -0, 2147483647, -2147483648]", "[0, 0, 2147483647, -2147483648]"},
      {"[2147483648, 12345678901, 1.0, 1e2, 0.1, -2.5]",
       "[2147483648, 12345678901, 1, 100, 0.10000000000000001, -2.5]"},
      {"[1e20, 1.5e-7, 18446744073709551615]", "[1e+20, 1.4999999999999999e-07, 1.8446744073709552e+19]"},
      // Decimal texts converted with correct rounding, as strtod does; beyond a double's range, infinity
      // (written as null) or a zero of the number's sign.
      {"[3.169329e-17, 8.8471131021e-35, 6.86750776475854291926e-8, 2.2250738585072011e-308]",
       "[3.1693290000000002e-17, 8.8471131021000005e-35, 6.8675077647585434e-08, 2.2250738585072009e-308]"},
      {"[1e400, -1e400, 1e-400, -1e-400, -0.0]", "[null, null, 0, -0, -0]"},
      {R"(["q\"b\\s\/", "\b\f\n\r\t", "\u0001\u001f\u007f", "\u2028\u2029\u00e9"])",
       "[\"q\\\"b\\\\s/\", \"\\b\\f\\n\\r\\t\", \"\\u0001\\u001f\x7f\", "
       "\"\\u2028\\u2029\xc3\xa9\"]"},
      {"[\"\\u0000x\"]", "[\"\\u0000x\"]"},
  };
  for (const DumpCase& c : cases) {
    Value v;
    ASSERT_TRUE(JsonNS::Parse(c.input, v)) << c.input;
    EXPECT_EQ(JsonNS::Dump(v), c.expected) << c.input;
  }
}

TEST(JsonDump, WritesBuiltValues) {
  // Members are inserted with "files" before "addrs" and "value" before "action", but Dump writes
  // them sorted by name.
  JsonNS::Object value{{"files", JsonNS::Array{"C:\\a b.txt"}}, {"addrs", JsonNS::Array{}}};
  JsonNS::Object request{{"value", value}, {"action", "compose"}};
  EXPECT_EQ(JsonNS::Dump(request),
            R"({"action": "compose", "value": {"addrs": [], "files": ["C:\\a b.txt"]}})");

  // 1 << 40 is 1099511627776, which is beyond int and printed through %.17g without an exponent.
  // The infinity and the NaN are both written as null.
  JsonNS::Array numbers{std::numeric_limits<double>::infinity(), std::nan(""), 3.0, int64_t{1} << 40};
  EXPECT_EQ(JsonNS::Dump(numbers), "[null, null, 3, 1099511627776]");
}

}  // namespace
