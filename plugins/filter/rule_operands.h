// Operands of number leaves, worked out once when a rule is loaded. No operand (an empty optional) makes
// the leaf answer false for every mail.
#pragma once

#include <boost/optional.hpp>

#include <cstdint>
#include <string>

// The instant at which a calendar date begins in local time, in seconds since 1970 (low 32 bits). The date
// is read as boost's gregorian from_string reads it (year, month, day; further tokens ignored), with the
// years 1400 to 10000 (the reader alone stops at 9999). The local offset is the one in force at the
// date's UTC midnight; dates before 1970, and dates whose low 32 bits are negative, are not shifted.
boost::optional<int32_t> TimeOperand(const std::string& text);

// The whole text as a decimal integer with an optional sign, within the signed 32-bit range.
boost::optional<int32_t> IntegerOperand(const std::string& text);
