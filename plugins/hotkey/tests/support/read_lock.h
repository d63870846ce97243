// A file that is there but cannot be read, as another program can leave it: the lock holds the file open
// for reading and shares only writing, so every later open for reading fails with a sharing violation
// while an open for writing (which shares reading) still succeeds. Wine honours these share modes.
#pragma once

#include <windows.h>

#include <filesystem>

#include "base/unique_handles.h"

namespace tramble_test {

class ReadLock {
 public:
  explicit ReadLock(const std::filesystem::path& path)
      : handle_(CreateFileW(path.wstring().c_str(), GENERIC_READ, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}

  bool held() const { return static_cast<bool>(handle_); }
  void Unlock() { handle_.reset(); }

 private:
  pravik::UniqueFileHandle handle_;
};

}  // namespace tramble_test
