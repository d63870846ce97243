/*
 * Recursive walks over parsed JSON values: one finds how deep nesting goes, the other checks that
 * a value read back from a compact dump matches the original.
 */
#include "fuzz/targets/json_values.h"

#include <algorithm>
#include <cmath>

namespace fuzz {
namespace {

bool IsNumber(const JsonNS::Value& v) { return v.is_int64() || v.is_uint64() || v.is_double(); }

}  // namespace

int DeepestLevel(const JsonNS::Value& v, int level) {
  int deepest = level;
  if (const JsonNS::Array* a = v.if_array()) {
    // Each element sits one level below its container: [[1]] gives 2, and an empty array adds no
    // level, so [] gives 0.
    for (const JsonNS::Value& e : *a) deepest = std::max(deepest, DeepestLevel(e, level + 1));
  } else if (const JsonNS::Object* o = v.if_object()) {
    for (const auto& m : *o) deepest = std::max(deepest, DeepestLevel(m.value(), level + 1));
  }
  return deepest;
}

bool SameValues(const JsonNS::Value& first, const JsonNS::Value& again) {
  if (IsNumber(first)) {
    if (first.is_double() && !std::isfinite(first.get_double())) return again.is_null();
    return IsNumber(again) && JsonNS::NumberView(first) == JsonNS::NumberView(again);
  }
  // Kinds are compared only after numbers, since a number may come back as another numeric kind.
  if (first.kind() != again.kind()) return false;
  if (const JsonNS::Array* a = first.if_array()) {
    const JsonNS::Array& b = again.get_array();
    if (a->size() != b.size()) return false;
    for (size_t i = 0; i < a->size(); ++i) {
      if (!SameValues((*a)[i], b[i])) return false;
    }
    return true;
  }
  if (const JsonNS::Object* o = first.if_object()) {
    const JsonNS::Object& b = again.get_object();
    if (o->size() != b.size()) return false;
    // Member order is ignored: each key of first is looked up in again.
    for (const auto& m : *o) {
      const JsonNS::Value* other = b.if_contains(m.key());
      if (other == nullptr || !SameValues(m.value(), *other)) return false;
    }
    return true;
  }
  return first == again;  // strings byte for byte, bools, null
}

}  // namespace fuzz
