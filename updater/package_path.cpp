#include "updater/package_path.h"

#include <windows.h>

#include <filesystem>

namespace {

std::wstring FromAnsi(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
  return wide;
}

bool IsPlainFileName(const std::wstring& name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  return name.find_first_of(std::wstring(L"\\/:\0", 4)) == std::wstring::npos;
}

}  // namespace

std::optional<std::wstring> PackagePath(const std::wstring& tmpDir, const std::string& ver) {
  // The text comes from the server: checked after conversion, since that is the name the system sees.
  const std::wstring name = FromAnsi(ver);
  if (ver.find('\0') != std::string::npos || !IsPlainFileName(name)) return std::nullopt;
  return (std::filesystem::path(tmpDir) / name).lexically_normal().wstring();
}
