// Comparisons of parsed JSON values for the fuzz targets.
#pragma once

#include "plugins/common/json_util.h"

namespace fuzz {

// The deepest level of any value in v, which stands at `level` (the root is level 0).
int DeepestLevel(const JsonNS::Value& v, int level = 0);

// Whether `again`, read back from the compact form of `first`, holds the same values. Numbers compare by
// value (an integer beyond int range is written as a double); one that is not finite is written as null.
bool SameValues(const JsonNS::Value& first, const JsonNS::Value& again);

}  // namespace fuzz
