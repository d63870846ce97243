// A disk that fills up while the user's file is written: for as long as it lives, every file that the
// whole-file write makes takes at most the given number of bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugins/hotkey/file_io.h"

namespace tramble_test {

class WriteLimit {
 public:
  explicit WriteLimit(std::size_t bytes) { SetWriteLimitForTests(bytes); }
  ~WriteLimit() { SetWriteLimitForTests(SIZE_MAX); }
  WriteLimit(const WriteLimit&) = delete;
  WriteLimit& operator=(const WriteLimit&) = delete;
};

}  // namespace tramble_test
