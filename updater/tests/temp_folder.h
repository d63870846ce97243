// A fresh, empty folder under the system's temporary folder for one test, removed with its content when
// the test ends.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

class TempFolder {
 public:
  explicit TempFolder(const std::wstring& tag) {
    wchar_t base[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, base);
    path_ =
        std::filesystem::path(base) / (L"pravik_" + tag + L"_" + std::to_wstring(::GetCurrentProcessId()) +
                                       L"_" + std::to_wstring(next_++));
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    std::filesystem::create_directories(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& Path() const { return path_; }

 private:
  static inline int next_ = 0;
  std::filesystem::path path_;
};
