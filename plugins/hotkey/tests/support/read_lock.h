// A file that is there but cannot be read, as another program can leave it: the lock holds the file open
// for reading and shares only writing, so every later open for reading fails with a sharing violation
// while an open for writing (which shares reading) still succeeds. Wine honours these share modes.
#pragma once

#include <windows.h>

#include <filesystem>

namespace tramble_test {

class ReadLock {
 public:
  explicit ReadLock(const std::filesystem::path& path)
      : handle_(CreateFileW(path.wstring().c_str(), GENERIC_READ, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~ReadLock() { Unlock(); }
  ReadLock(const ReadLock&) = delete;
  ReadLock& operator=(const ReadLock&) = delete;

  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Unlock() {
    if (held()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

}  // namespace tramble_test
