// JSON for the plug-ins and the MAPI provider: parsing, reading and writing with the behaviour of the JSON
// library the peers were built with (json11), on top of Boost.JSON.
//
// Link the static library `pravik_json`. It carries Boost.JSON's compiled part (boost/json/src.hpp) once,
// so a binary that links it must not include boost/json/src.hpp anywhere else.
#pragma once

#include <boost/json.hpp>

#include <cstdint>
#include <string>

namespace JsonNS {

using Value = boost::json::value;
using Array = boost::json::array;
using Object = boost::json::object;

// The deepest nesting the parser accepts: the root is level 0, and a value at a level beyond this fails
// the whole parse.
constexpr int kMaxNestingLevel = 200;

// Parses one JSON value that may be followed only by white space. Strict standard syntax: no comments, no
// trailing commas. Bytes that are not valid UTF-8 are kept as they are inside strings, and an escaped
// surrogate without its partner becomes its three-byte form. Numbers with a fraction or an exponent are
// converted with correct rounding; beyond a double's range they are infinity or a zero of their sign,
// however large the exponent. On failure returns false, leaves `out` null and, when `error` is given,
// stores a short reason there.
bool Parse(const std::string& text, Value& out, std::string* error = nullptr);

// Views that never fail: a value of another kind reads as the empty or zero value of the view.
std::string StringView(const Value& v);    // a string's bytes, else ""
double NumberView(const Value& v);         // any number, else 0
int IntView(const Value& v);               // a number cut toward zero (saturated to int), else 0
bool BoolView(const Value& v);             // true only for the literal true
const Array& ArrayView(const Value& v);    // the array, else an empty one
const Object& ObjectView(const Value& v);  // the object, else an empty one
const Value& Member(const Value& v, const std::string& name);  // member of an object, else null
const Value& Element(const Value& v, std::size_t index);       // element of an array, else null

// Compact text: object members in byte order of their names, ", " between members and elements, ": "
// after a name, integers within int range as "%d", other numbers as "%.17g" (non-finite as null).
std::string Dump(const Value& v);
void Dump(const Value& v, std::string& out);

}  // namespace JsonNS
