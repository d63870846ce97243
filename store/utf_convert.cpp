/*
 * Converts between UTF-16 wide strings and UTF-8 through the Windows code-page calls, cutting
 * input at its first NUL and returning empty on failure.
 */
#include "store/utf_convert.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <vector>

std::string Utf16ToUtf8(const std::wstring& text) {
  const size_t length = std::wcslen(text.c_str());
  if (length == 0) return std::string();
  // Four bytes per UTF-16 unit is always enough, so a single call suffices.
  std::vector<char> buffer(4 * length + 1, '\0');
  const int written = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(length), buffer.data(),
                                          static_cast<int>(buffer.size() - 1), nullptr, nullptr);
  if (written <= 0) return std::string();
  // The zero-filled spare slot ends the string after the written text.
  return std::string(buffer.data());
}

std::wstring Utf8ToUtf16(const std::string& text) {
  const size_t length = std::strlen(text.c_str());
  if (length == 0) return std::wstring();
  // Each UTF-8 byte yields at most one UTF-16 unit, so length units plus a terminator are enough.
  std::vector<wchar_t> buffer(length + 1, L'\0');
  const int written = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(length), buffer.data(),
                                          static_cast<int>(buffer.size() - 1));
  if (written <= 0) return std::wstring();
  return std::wstring(buffer.data());
}
