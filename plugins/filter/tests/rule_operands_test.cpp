// Operands of number leaves that do not depend on the local time zone.
#include "plugins/filter/rule_operands.h"

#include <gtest/gtest.h>

#include <boost/optional/optional_io.hpp>

#include <limits>

namespace {

// Each case pairs a text with its expected value, or none. Out-of-range numbers, a lone sign,
// surrounding spaces, trailing characters and decimals all give none, while a leading plus is
// accepted.
TEST(RuleOperandsTest, IntegerOperandReadsTheWholeTextWithinRange) {
  const struct {
    const char* text;
    boost::optional<int32_t> value;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"+7", 7},
      {"-13", -13},
      {"2147483647", std::numeric_limits<int32_t>::max()},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"2147483648", boost::none},
      {"-2147483649", boost::none},
      {"99999999999999999999", boost::none},
      {"", boost::none},
      {"-", boost::none},
      {" 5", boost::none},
      {"5 ", boost::none},
      {"5x", boost::none},
      {"1.5", boost::none},
  };
  // The text is printed between quotes so that the empty and space-padded cases can be seen in a
  // failure message.
  for (const auto& c : cases) EXPECT_EQ(c.value, IntegerOperand(c.text)) << "'" << c.text << "'";
}

TEST(RuleOperandsTest, UnreadableDatesGiveNoOperand) {
  // These cover impossible days (Feb 30, and Feb 29 of 2023, which is not a leap year), months 0
  // and 13, the years 1399 and 10001, a missing day, an unknown month name, and boost's
  // special-value spelling.
  for (const char* text : {"", "garbage", "2024-02-30", "2023-02-29", "2024-13-01", "2024-00-10",
                           "1399-12-31", "10001-01-01", "2024-01", "2024-Foo-01", "not-a-date-time"}) {
    EXPECT_FALSE(TimeOperand(text)) << "'" << text << "'";
  }
}

// The value -86400 is one day of seconds before the epoch. The 23:59 case gives the same value, so
// the time of day is dropped. The 1901 value still lies inside the int32 range.
TEST(RuleOperandsTest, DatesBefore1970AreNotShifted) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"1969-12-31", -86400},
      {"1969/Dec/31 23:59", -86400},
      {"1901-12-14", -2147472000},
  };
  for (const auto& c : cases) {
    const auto value = TimeOperand(c.text);
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(c.value, *value) << c.text;
  }
}

// Year 10000 lies in the accepted range although boost's reader stops at 9999. Its seconds since 1970 do
// not fit in 32 bits; the low 32 bits of its first nine days are negative, so they are not shifted either.
TEST(RuleOperandsTest, Year10000IsReadAndKeepsTheLow32Bits) {
  const struct {
    const char* text;
    boost::optional<int32_t> value;
  } cases[] = {
      {"10000-01-01", -769664},     {"10000/Jan/09 12:00", -78464}, {"10000.1.1", -769664},
      {"10000-02-30", boost::none}, {"10000-13-01", boost::none},   {"10000-01", boost::none},
      {"10000", boost::none},       {"10000-Foo-01", boost::none},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, TimeOperand(c.text)) << c.text;
  EXPECT_TRUE(TimeOperand("10000-02-29")) << "10000 is a leap year";
  EXPECT_TRUE(TimeOperand("9999-12-31"));
}

TEST(RuleOperandsTest, DatesAcceptTheReadersSpellings) {
  // Every spelling must give the same value as the ISO form: slash, dot, comma, space and doubled
  // separators, month names in any case, and a trailing time of day, which is ignored.
  const auto reference = TimeOperand("2024-03-05");
  ASSERT_TRUE(reference);
  for (const char* text : {"2024/3/5", "2024-Mar-05", "2024-march-5", "2024.MAR.05", "2024,03,05", "2024 3 5",
                           "2024-03-05 18:30:00", "2024--03//05"}) {
    EXPECT_EQ(reference, TimeOperand(text)) << text;
  }
}

}  // namespace
