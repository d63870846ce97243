// "time" leaves through Brantel.dll in the time zone the test run sets (TZ for the Wine process). The run
// also sets BRANTEL_TEST_OFFSETS to "winter,summer": the local offset east of UTC, in seconds, on
// 2024-01-15 and on 2024-07-15.
#include "plugins/filter/tests/brantel_host_view.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kJan15Utc = 1705276800;  // 2024-01-15 00:00 UTC
constexpr int32_t kJul15Utc = 1721001600;  // 2024-07-15 00:00 UTC

class BrantelTimeZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, LoadBrantel());
    const char* offsets = std::getenv("BRANTEL_TEST_OFFSETS");
    ASSERT_NE(nullptr, offsets) << "run through ctest, which sets TZ and BRANTEL_TEST_OFFSETS";
    ASSERT_EQ(2, std::sscanf(offsets, "%d,%d", &winterOffset_, &summerOffset_)) << offsets;
  }

  // Whether a mail with the given time meets one "time" leaf; null time means no mail at all.
  static bool Matches(const std::string& op, const std::string& date, const int32_t* time) {
    HostFilterPlugin plugin;
    plugin.SetRules((R"([{"condition": {"items": [{"item": {"left": "time", "op": ")" + op +
                     R"(", "right": ")" + date + R"("}}]}}])")
                        .c_str());
    if (time == nullptr) return plugin.Match(nullptr).has_value();
    HostMail mail;
    OskenarTestMailSetInt(mail.get(), *time);
    const bool matched = plugin.Match(mail.get()).has_value();
    EXPECT_EQ(1, OskenarTestMailIntCalls(mail.get()));
    EXPECT_EQ(0, OskenarTestMailOtherCalls(mail.get()));
    return matched;
  }

  int winterOffset_ = 0;
  int summerOffset_ = 0;
};

TEST_F(BrantelTimeZoneTest, DatesMeanTheirLocalMidnight) {
  const int32_t jan = kJan15Utc - winterOffset_;
  const int32_t jul = kJul15Utc - summerOffset_;
  const struct {
    const char* op;
    const char* date;
    int32_t time;
    bool expected;
  } cases[] = {
      {"equal", "2024-01-15", jan, true},
      {"equal", "2024-01-15", jan - 1, false},
      {"equal", "2024-01-15", jan + 1, false},
      {"equal", "2024-Jan-15 13:45:10", jan, true},  // a time of day is ignored
      {"equal", "2024/1/15", jan, true},
      {"more", "2024-01-15", jan, true},
      {"more", "2024-01-15", jan - 1, false},
      {"more", "2024-01-15", jan + 86400, true},
      {"less", "2024-01-15", jan, true},
      {"less", "2024-01-15", jan + 1, false},
      {"less", "2024-01-15", jan - 86400, true},
      {"equal", "2024-07-15", jul, true},  // the offset in force on that date
      {"equal", "2024-07-15", jul - 1, false},
      {"more", "2024-07-15", jul, true},
      {"less", "2024-07-15", jul - 1, true},
      {"include", "2024-07-15", 0, true},  // text operators on a readable date: always true
      {"false", "2024-07-15", 0, true},
      {"EQUAL", "2024-07-15", jul, true},       // an operator with capitals is "equal"
      {"equal", "1969-12-31", -86400, true},    // dates before 1970 are not shifted
      {"equal", "10000-01-01", -769664, true},  // nor are dates whose low 32 bits are negative
      {"true", "2024-02-30", jan, false},       // an unreadable date never matches
      {"false", "1399-01-01", jan, false},
      {"more", "", jan, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, Matches(c.op, c.date, &c.time)) << c.op << " " << c.date << " at " << c.time;
  }
}

TEST_F(BrantelTimeZoneTest, WithoutAMailTimeLeavesNeverMatch) {
  for (const char* op : {"equal", "more", "less", "true", "false"}) {
    EXPECT_FALSE(Matches(op, "2024-01-15", nullptr)) << op;
  }
}

}  // namespace
