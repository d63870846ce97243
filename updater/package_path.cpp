#include "updater/package_path.h"

#include <windows.h>

#include <filesystem>

#include "base/ascii_text.h"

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

// Names that Windows opens as a device in any folder ("NUL", "com1.txt", "Aux  "): writing the package
// there would send it to a port or the console instead of the download folder.
bool IsDeviceName(const std::wstring& name) {
  std::wstring base = name.substr(0, name.find(L'.'));
  base.erase(base.find_last_not_of(L' ') + 1);  // trailing spaces only: Windows drops those
  base = pravik::ToUpperAscii(base);
  if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL" || base == L"CONIN$" ||
      base == L"CONOUT$")
    return true;
  return base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
         base[3] >= L'1' && base[3] <= L'9';
}

bool IsPlainFileName(const std::wstring& name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  return name.find_first_of(std::wstring(L"\\/:\0", 4)) == std::wstring::npos && !IsDeviceName(name);
}

}  // namespace

std::optional<std::wstring> PackagePath(const std::wstring& tmpDir, const std::string& ver) {
  // The text comes from the server: checked after conversion, since that is the name the system sees.
  const std::wstring name = FromAnsi(ver);
  if (ver.find('\0') != std::string::npos || !IsPlainFileName(name)) return std::nullopt;
  return (std::filesystem::path(tmpDir) / name).lexically_normal().wstring();
}
