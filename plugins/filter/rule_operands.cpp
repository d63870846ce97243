#include "plugins/filter/rule_operands.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/tokenizer.hpp>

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

// The date reader's own token rules: cut at these characters, runs of them count as one cut.
constexpr char kDateSeparators[] = ",-. /";

// Rule dates may name any year from 1400 to 10000, but the date reader stops at 9999. Year 10000 has the
// calendar of 9600 (both leap years, one 400-year cycle apart), so such a date is read with 9600 in its
// place and moved on by that cycle. Throws as the reader does when the month or day cannot be read.
boost::optional<int64_t> DaysOfYear10000Date(const std::string& text) {
  constexpr int64_t kDaysPer400Years = 146097;
  const boost::char_separator<char> separators(kDateSeparators);
  const boost::tokenizer<boost::char_separator<char>> tokens(text, separators);
  auto token = tokens.begin();
  if (token == tokens.end() || boost::lexical_cast<unsigned short>(*token) != 10000) return boost::none;
  std::string shifted = "9600";
  ++token;
  for (int kept = 0; kept < 2 && token != tokens.end(); ++kept, ++token) shifted += "-" + *token;
  const boost::gregorian::date date = boost::gregorian::from_string(shifted);
  return (date - boost::gregorian::date(1970, 1, 1)).days() + kDaysPer400Years;
}

// Days from 1970-01-01 to the date the text names, or none when it names no date.
boost::optional<int64_t> DaysSince1970(const std::string& text) {
  try {
    const boost::gregorian::date date = boost::gregorian::from_string(text);
    if (date.is_special()) return boost::none;
    return static_cast<int64_t>((date - boost::gregorian::date(1970, 1, 1)).days());
  } catch (...) {
    // Any failure of the date reader, whatever it throws, means the date cannot be read, unless the
    // failure was only the year 10000.
  }
  try {
    return DaysOfYear10000Date(text);
  } catch (...) {
    return boost::none;
  }
}

}  // namespace

boost::optional<int32_t> TimeOperand(const std::string& text) {
  const boost::optional<int64_t> days = DaysSince1970(text);
  if (!days) return boost::none;
  const int32_t t = Low32(*days * 86400);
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
