/*
 * Tests the log-line helpers. LogPrefix must build a prefix from a time stamp, level, thread id,
 * source file name and function. LogTimestamp must give the local date and time followed by a
 * 13-digit millisecond count. A LogLine object collects streamed values and must write exactly one
 * line to standard output when its scope closes; the last test redirects standard output into a
 * file in a temporary folder through StdoutCapture and checks the whole line with one regular
 * expression.
 */
#include "plugins/common/helper/log_line.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>

#include "plugins/common/tests/stdout_capture.h"

namespace {

// One table row: the arguments for LogPrefix and the exact prefix expected. The rows show that
// only the text after the last backslash of the path is kept, that forward slashes are not cut,
// that a path ending in a backslash leaves an empty file name, and that a negative line or the
// largest 32-bit thread id is printed as it stands.
struct PrefixCase {
  const char* sourcePath;
  const char* function;
  int line;
  int level;
  unsigned long tid;
  const char* expected;
};

TEST(LogLine, BuildsThePrefixFieldByField) {
  const PrefixCase cases[] = {
      {"helper\\FileSystemWrapper.cpp", "CFileSystemWrapper::Open", 35, kLogError, 1234,
       "[T] [error]\t[tid=1234]\t[FileSystemWrapper.cpp:35] [CFileSystemWrapper::Open] "},
      {"plain.cpp", "f", 1, kLogDebug, 0, "[T] [debug]\t[tid=0]\t[plain.cpp:1] [f] "},
      {"a/b/c.cpp", "g", 7, kLogInfo, 4294967295UL, "[T] [info]\t[tid=4294967295]\t[a/b/c.cpp:7] [g] "},
      {"x\\y\\", "h", 0, kLogWarning, 5, "[T] [warning]\t[tid=5]\t[:0] [h] "},
      {"z.cpp", "k", -3, kLogFatal, 6, "[T] [fatal]\t[tid=6]\t[z.cpp:-3] [k] "},
  };
  for (const PrefixCase& c : cases) {
    EXPECT_EQ(LogPrefix("T", c.level, c.tid, c.sourcePath, c.function, c.line), c.expected);
  }
  EXPECT_EQ(LogPrefix("", kLogError, 1, "a.cpp", "f", 1), "") << "no time stamp, no line";
}

// Formats a time in the same layout as the first group of the stamp, so the test can compare the
// two as text.
std::string LocalDate(std::time_t t) {
  std::tm local{};
  localtime_s(&local, &t);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
  return date;
}

TEST(LogLine, TimestampIsLocalTimeAndTheFullMillisecondCount) {
  const std::time_t before = std::time(nullptr);
  const std::string stamp = LogTimestamp();
  const std::time_t after = std::time(nullptr);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(stamp, m, std::regex(R"((\d{4}-\d\d-\d\d \d\d:\d\d:\d\d) (\d{13}))")))
      << stamp;
  // Either second's date is accepted because the clock may pass a second boundary between the two
  // reads around LogTimestamp.
  EXPECT_TRUE(m[1].str() == LocalDate(before) || m[1].str() == LocalDate(after)) << stamp;
  // The count is milliseconds since 1970, not the milliseconds within the second.
  const long long ms = std::stoll(m[2].str());
  // Allows one second of slack on each side. For example, before = 1000 s gives a lower bound of
  // 999000 ms.
  EXPECT_GE(ms, static_cast<long long>(before) * 1000 - 1000);
  EXPECT_LE(ms, static_cast<long long>(after) * 1000 + 1000);
}

TEST(LogLine, WritesOneLineToStandardOutputWhenItEnds) {
  TempFolder folder("logline");
  StdoutCapture capture(folder.path() / "out.txt");
  { LogLine("src\\Thing.cpp", "Thing::Do", 12, kLogWarning) << "value " << 42 << ' ' << std::string("x"); }
  const std::string out = capture.Finish();
  const std::regex line(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \d{13}\] \[warning\]\t\[tid=(\d+)\]\t)"
                        R"(\[Thing\.cpp:12\] \[Thing::Do\] value 42 x\n)");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(out, m, line)) << out;
  // The id printed in the line must be that of the writing thread, which is the test's own thread.
  EXPECT_EQ(std::stoul(m[1].str()), GetCurrentThreadId());
}

}  // namespace
