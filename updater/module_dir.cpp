#include "updater/module_dir.h"

#include <windows.h>

#include <filesystem>

std::wstring GetModuleDir() {
  static std::wstring folder;
  if (folder.empty()) {
    // Paths longer than 260 characters are cut; installations that deep are not supported.
    wchar_t buffer[261] = {};
    ::GetModuleFileNameW(nullptr, buffer, 261);
    folder = std::filesystem::path(buffer).parent_path().wstring();
  }
  return folder;
}

std::wstring ResolveSetting(const std::wstring& path, const std::wstring& base) {
  const std::filesystem::path setting(path);
  if (setting.is_absolute()) return path;
  return (std::filesystem::path(base) / setting).lexically_normal().wstring();
}
