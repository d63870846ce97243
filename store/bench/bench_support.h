// Pieces the store benchmarks share: sample text, a median timer, and (from the tests) a store object held
// for one scope.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "store/tests/scoped_store.h"

namespace store_bench {

using store_test::Store;

// An empty scratch folder of this name in the temporary folder, made anew for each run.
inline std::filesystem::path FreshFolder(const char* name) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

using Clock = std::chrono::steady_clock;

// Text that deflates about as well as the version files and rule texts the store holds.
inline std::string SampleText(size_t length, unsigned seed) {
  static const char* const kWords[] = {"<item ", "name=\"", "value", "\"/>\n", "update", "version", "0.",
                                       "rule",   "mail",    "@",     "pravik", "key",    "=",       "1"};
  std::string text;
  unsigned state = seed;
  while (text.size() < length) {
    state = state * 1103515245u + 12345u;
    text += kWords[(state >> 16) % std::size(kWords)];
    if ((state >> 8) % 5 == 0) text += static_cast<char>('a' + (state >> 20) % 26);
  }
  text.resize(length);
  return text;
}

// Median time of one call, in microseconds, over several rounds of many calls.
inline double MedianMicros(const std::function<void()>& call, int callsPerRound = 400, int rounds = 15) {
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    for (int i = 0; i < callsPerRound; ++i) call();
    const std::chrono::duration<double, std::micro> took = Clock::now() - start;
    times.push_back(took.count() / callsPerRound);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Microseconds one call takes.
inline double TimeMicros(const std::function<void()>& call) {
  const auto start = Clock::now();
  call();
  const std::chrono::duration<double, std::micro> took = Clock::now() - start;
  return took.count();
}

}  // namespace store_bench
