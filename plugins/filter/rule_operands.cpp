#include "plugins/filter/rule_operands.h"

#include <boost/date_time/gregorian/gregorian.hpp>

#include <ctime>
#include <limits>

namespace {

// Days from 1970-01-01 to a proleptic Gregorian date (the usual era-based civil-days algorithm).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(year - era * 400);
  const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The low 32 bits of a count, as the operand is stored.
int32_t Low32(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Seconds by which local time is ahead of UTC at an instant, from the C library's local-time conversion;
// 0 when the conversion fails.
int64_t LocalOffsetAt(int64_t instant) {
  const std::time_t when = static_cast<std::time_t>(instant);
  std::tm local{};
  if (localtime_s(&local, &when) != 0) return 0;
  // The local calendar time read as if it were UTC, minus the instant itself.
  const int64_t asUtc = DaysFromCivil(local.tm_year + 1900LL, static_cast<unsigned>(local.tm_mon + 1),
                                      static_cast<unsigned>(local.tm_mday)) *
                            86400 +
                        local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
  return asUtc - instant;
}

}  // namespace

boost::optional<int32_t> TimeOperand(const std::string& text) {
  int64_t days = 0;
  try {
    const boost::gregorian::date date = boost::gregorian::from_string(text);
    if (date.is_special()) return boost::none;
    days = (date - boost::gregorian::date(1970, 1, 1)).days();
  } catch (...) {
    // Any failure of the date reader, whatever it throws, means the date cannot be read.
    return boost::none;
  }
  const int32_t t = Low32(days * 86400);
  if (t < 0) return t;
  return Low32(static_cast<int64_t>(t) - LocalOffsetAt(t));
}

boost::optional<int32_t> IntegerOperand(const std::string& text) {
  size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  if (pos == text.size()) return boost::none;
  int64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c < '0' || c > '9') return boost::none;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return boost::none;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) {
    return boost::none;
  }
  return static_cast<int32_t>(value);
}
