#include "updater/package_path.h"

#include <windows.h>

#include <filesystem>
#include <string_view>

#include "base/ascii_text.h"

namespace {

// The longest file name the file systems take, in UTF-16 units.
constexpr size_t kMaxNameLength = 255;

std::wstring FromAnsi(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
  return wide;
}

// The name Windows makes: it drops every dot and space at the end of a path's last name, so "9.3. ." is
// "9.3", and a name of dots and spaces only names the folder itself. Leading blanks stay.
std::wstring WithoutTrailingDotsAndSpaces(const std::wstring& name) {
  return name.substr(0, name.find_last_not_of(L". ") + 1);
}

// Names that Windows opens as a device in any folder ("NUL", "com1.txt", "Aux  "): writing the package
// there would send it to a port or the console instead of the download folder. COM and LPT take the digits
// 0-9 and the superscripts 1, 2 and 3 of Latin-1.
bool IsDeviceName(const std::wstring& name) {
  std::wstring base = name.substr(0, name.find(L'.'));
  base.erase(base.find_last_not_of(L' ') + 1);  // trailing spaces only: Windows drops those
  base = pravik::ToUpperAscii(base);
  if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL" || base == L"CONIN$" ||
      base == L"CONOUT$")
    return true;
  if (base.size() != 4 || (base.compare(0, 3, L"COM") != 0 && base.compare(0, 3, L"LPT") != 0)) return false;
  const wchar_t digit = base[3];
  return (digit >= L'0' && digit <= L'9') || digit == L'\u00b9' || digit == L'\u00b2' || digit == L'\u00b3';
}

// Control characters and the wildcard and separator characters, which no Windows file name holds.
bool HasForbiddenCharacter(const std::wstring& name) {
  constexpr std::wstring_view kForbidden = L"<>:\"/\\|?*";
  for (const wchar_t c : name) {
    if (c < L' ' || kForbidden.find(c) != std::wstring_view::npos) return true;
  }
  return false;
}

bool IsMakeableFileName(const std::wstring& name) {
  const std::wstring made = WithoutTrailingDotsAndSpaces(name);
  return !made.empty() && made.size() <= kMaxNameLength && !HasForbiddenCharacter(name) &&
         !IsDeviceName(name);
}

}  // namespace

std::optional<std::wstring> PackagePath(const std::wstring& tmpDir, const std::string& ver) {
  // The text comes from the server: checked after conversion, since that is the name the system sees.
  const std::wstring name = FromAnsi(ver);
  if (ver.find('\0') != std::string::npos || !IsMakeableFileName(name)) return std::nullopt;
  std::wstring path = (std::filesystem::path(tmpDir) / name).lexically_normal().wstring();
  // The program takes no long paths: a longer one cannot be opened.
  if (path.size() >= MAX_PATH) return std::nullopt;
  return path;
}

bool SameFileName(const std::wstring& a, const std::wstring& b) {
  const std::wstring madeA = WithoutTrailingDotsAndSpaces(a);
  const std::wstring madeB = WithoutTrailingDotsAndSpaces(b);
  // The system's own upper-case table, as the file systems compare names with.
  return ::CompareStringOrdinal(madeA.data(), static_cast<int>(madeA.size()), madeB.data(),
                                static_cast<int>(madeB.size()), TRUE) == CSTR_EQUAL;
}

bool SamePackageFile(const std::string& verA, const std::string& verB) {
  return SameFileName(FromAnsi(verA), FromAnsi(verB));
}
