// Captures what the process writes to standard output (file descriptor 1) between construction and
// Finish(), including what other libraries of the process write through the shared C run-time.
#pragma once

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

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
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    text_ = all.str();
    in.close();
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
    return text_;
  }

 private:
  std::filesystem::path file_;
  int saved_ = -1;
  std::string text_;
};

// A fresh, empty folder under the temporary folder, removed with the object.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name) {
    path_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(_getpid()));
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
