// Captures what the process writes to standard output (file descriptor 1) between construction and
// Finish(), including what other libraries of the process write through the shared C run-time.
#pragma once

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"

class StdoutCapture {
 public:
  explicit StdoutCapture(const std::filesystem::path& file) : file_(file) {
    std::cout.flush();
    std::fflush(stdout);
    saved_ = _dup(1);
    const int fd = _wopen(file_.c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    _dup2(fd, 1);
    _close(fd);
  }
  ~StdoutCapture() { Finish(); }

  // Restores standard output and returns what was written meanwhile.
  std::string Finish() {
    if (saved_ < 0) return text_;
    std::cout.flush();
    std::fflush(stdout);
    _dup2(saved_, 1);
    _close(saved_);
    saved_ = -1;
    text_ = pravik_test::ReadFileBytes(file_);
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
    return text_;
  }

 private:
  std::filesystem::path file_;
  int saved_ = -1;
  std::string text_;
};

using pravik_test::TempFolder;
