/*
 * Performs each registry operation on a key opened just for it, and gives sizes to the API in
 * bytes, not characters.
 */
#include "mailhandler/register/registry_key.h"

#include "base/unique_handles.h"

namespace mailhandler {

bool WriteStringValue(HKEY root, const std::wstring& subKey, const std::wstring& valueName,
                      const std::wstring& data) {
  pravik::UniqueHkey key;
  if (RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                      key.put(), nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // The byte count is the length plus one for the terminator, times two: "Pravik" gives (6 + 1) *
  // 2 = 14 bytes.
  const DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
  return RegSetValueExW(key.get(), valueName.empty() ? nullptr : valueName.c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(data.c_str()), bytes) == ERROR_SUCCESS;
}

std::wstring ReadDefaultString(HKEY root, const std::wstring& subKey) {
  pravik::UniqueHkey key;
  if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return std::wstring();
  wchar_t buffer[MAX_PATH] = {};
  // The buffer's size in bytes is MAX_PATH * 2 = 520; a larger value makes the query fail, and the
  // result is then empty.
  DWORD bytes = sizeof buffer;
  if (RegQueryValueExW(key.get(), nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &bytes) !=
      ERROR_SUCCESS) {
    return std::wstring();
  }
  // A value stored without its terminator fills the buffer to the end.
  return std::wstring(buffer, wcsnlen(buffer, MAX_PATH));
}

}  // namespace mailhandler
