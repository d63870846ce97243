// The result object handed to the host by a matching Filter call.
#pragma once

#include "plugins/filter/filter_interfaces.h"

#include <string>

// A new result object carrying its own copy of the text, with the count 0 (its receiver takes the first
// reference); null when it cannot be made.
IFilterResult* MakeFilterResult(const std::string& text);
