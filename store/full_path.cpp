/*
 * Asks the platform once for the length of the absolute form, then fills a buffer one wider than
 * that with the form itself.
 */
#include "store/full_path.h"

#include <windows.h>

#include <vector>

std::wstring FullPathName(const std::wstring& path) {
  DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::wstring();
  std::vector<wchar_t> buffer(needed + 1, L'\0');
  const DWORD written =
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  // A count that reaches the buffer's size is a request for more room, not text, so the form is
  // treated as not had.
  if (written == 0 || written >= buffer.size()) return std::wstring();
  return std::wstring(buffer.data(), written);
}
