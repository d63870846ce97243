// One diagnostic line on standard output:
//   "[<date time> <ms since 1970>] [<level>]\t[tid=<id>]\t[<file>:<line>] [<function>] <message>\n"
// The message is streamed into the object; the whole line is written, unflushed, in one insertion when the
// object ends, so lines of different threads never interleave.
#pragma once

#include <sstream>
#include <string>

enum LogLevel { kLogDebug = 0, kLogInfo = 1, kLogWarning = 2, kLogError = 3, kLogFatal = 4 };

class LogLine {
 public:
  // `sourcePath` is the logging code's source file with backslashes; its part after the last backslash is
  // written. `function` and `sourcePath` must outlive the object.
  LogLine(const char* sourcePath, const char* function, int line, int level);
  ~LogLine();
  LogLine(const LogLine&) = delete;
  LogLine& operator=(const LogLine&) = delete;

  template <class T>
  LogLine& operator<<(const T& value) {
    stream_ << value;
    return *this;
  }

 private:
  std::ostringstream stream_;
  bool valid_;
};

// "%Y-%m-%d %H:%M:%S" in local time, a blank and the full count of milliseconds since 1970 (UTC). Empty
// when the time cannot be converted to local time.
std::string LogTimestamp();

// The prefix of a line up to and including the blank before the message; empty when the time stamp fails.
std::string LogPrefix(const std::string& timestamp, int level, unsigned long threadId, const char* sourcePath,
                      const char* function, int line);
