// A disk that fills up while a whole file is written: for as long as it lives, every file that the
// all-or-nothing write (store/file_replace.h) makes takes at most the given number of bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/file_replace.h"

namespace pravik_test {

class WriteLimit {
 public:
  explicit WriteLimit(std::size_t bytes) { SetFileWriteLimitForTests(bytes); }
  ~WriteLimit() { SetFileWriteLimitForTests(SIZE_MAX); }
  WriteLimit(const WriteLimit&) = delete;
  WriteLimit& operator=(const WriteLimit&) = delete;
};

}  // namespace pravik_test
