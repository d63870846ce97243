/*
 * Builds each LogLine and writes it. The prefix holds the local date and time, the milliseconds
 * since 1970, the level name, the thread id, the source file name with its line, and the function.
 * The streamed message follows the prefix, and the whole line goes to standard output when the
 * object ends. A failed local-time conversion empties the prefix, which marks the line invalid so
 * that nothing is written.
 */
#include "plugins/common/helper/log_line.h"

#include <windows.h>

#include <boost/format.hpp>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <iostream>

namespace {

const char* const kLevelNames[] = {"debug", "info", "warning", "error", "fatal"};

// Any level outside 0 to 4 is written as "unknown" instead of indexing past the table.
const char* LevelName(int level) { return level >= 0 && level < 5 ? kLevelNames[level] : "unknown"; }

const char* FilePart(const char* path) {
  const char* slash = std::strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

// 100-ns units between 1601-01-01 (the system clock's epoch) and 1970-01-01.
constexpr uint64_t kEpochDifference100ns = 116444736000000000ULL;

uint64_t MillisecondsSince1970() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  const uint64_t since1601 = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  // The file time counts 100-ns units since 1601, so subtracting the epoch gap and dividing by
  // 10000 gives milliseconds; a file time 10000 units past the gap yields 1.
  return (since1601 - kEpochDifference100ns) / 10000;
}

}  // namespace

std::string LogTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_s(&local, &now) != 0) return std::string();
  char date[32];
  if (std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local) == 0) return std::string();
  return std::string(date) + " " + std::to_string(MillisecondsSince1970());
}

std::string LogPrefix(const std::string& timestamp, int level, unsigned long threadId, const char* sourcePath,
                      const char* function, int line) {
  if (timestamp.empty()) return std::string();
  std::string prefix =
      "[" + timestamp + "] [" + LevelName(level) + "]\t[tid=" + std::to_string(threadId) + "]\t";
  // The placeholders are ordered so file and line print first, e.g. "[FileSystemWrapper.cpp:35]
  // [CFileSystemWrapper::Open] ".
  prefix += (boost::format("[%1%:%3%] [%2%] ") % FilePart(sourcePath) % function % line).str();
  return prefix;
}

LogLine::LogLine(const char* sourcePath, const char* function, int line, int level) {
  const std::string prefix =
      LogPrefix(LogTimestamp(), level, GetCurrentThreadId(), sourcePath, function, line);
  valid_ = !prefix.empty();
  stream_ << prefix;
}

LogLine::~LogLine() {
  if (!valid_) return;  // no local time: the line is dropped
  // A destructor must not throw, so a failed stream write loses the line instead of ending the
  // program.
  try {
    stream_ << '\n';
    std::cout << stream_.str();
  } catch (...) {
  }
}
