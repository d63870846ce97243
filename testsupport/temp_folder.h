// Test helper shared by every subsystem's tests: a fresh, empty folder under the system's temporary
// folder for one test, removed with its content when the owner goes out of scope.
#pragma once

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

namespace pravik_test {

class TempFolder {
 public:
  // The tag shows in the folder's name; the process id and a serial keep tests that run at the same
  // time, and several folders of one test, apart. A folder left by an earlier run is emptied first.
  explicit TempFolder(const std::wstring& tag = L"test") {
    static std::atomic<int> serial{0};
    path_ = std::filesystem::temp_directory_path() /
            (L"pravik_" + tag + L"_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
             std::to_wstring(++serial));
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    std::filesystem::create_directories(path_);
  }
  // For ASCII tags.
  explicit TempFolder(const std::string& tag) : TempFolder(std::wstring(tag.begin(), tag.end())) {}
  explicit TempFolder(const char* tag) : TempFolder(std::string(tag)) {}
  explicit TempFolder(const wchar_t* tag) : TempFolder(std::wstring(tag)) {}

  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }
  std::wstring File(const std::wstring& name) const { return (path_ / name).wstring(); }

 private:
  std::filesystem::path path_;
};

}  // namespace pravik_test
