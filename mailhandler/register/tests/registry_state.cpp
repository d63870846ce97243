/*
 * Test helpers that read registry values whole, record every value under a key tree into a map,
 * and delete or write values, so registration tests can compare the registry before and after a
 * run. CaptureTree lists names through its own open handle but reads each value through ReadValue,
 * which reopens the key by its path under root.
 */
#include "mailhandler/register/tests/registry_state.h"

#include "base/unique_handles.h"
#include "mailhandler/register/registry_key.h"

namespace mailhandler::testing {

std::optional<RegValue> ReadValue(HKEY root, const std::wstring& subKey, const std::wstring& name) {
  pravik::UniqueHkey key;
  if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return std::nullopt;
  const wchar_t* valueName = name.empty() ? nullptr : name.c_str();
  RegValue value;
  DWORD size = 0;
  // With no buffer the query reports only the type and the byte size, and that size sets the
  // buffer for the second query.
  if (RegQueryValueExW(key.get(), valueName, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  value.bytes.resize(size);
  if (RegQueryValueExW(key.get(), valueName, nullptr, &value.type, value.bytes.data(), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  // The second query writes back the number of bytes it stored, so the vector is cut to that
  // count.
  value.bytes.resize(size);
  return value;
}

std::vector<BYTE> StringBytes(const std::wstring& text) {
  const BYTE* first = reinterpret_cast<const BYTE*>(text.c_str());
  // Taking size()+1 units keeps the terminating zero: L"ab" with a 2-byte wchar_t gives 6 bytes.
  return std::vector<BYTE>(first, first + (text.size() + 1) * sizeof(wchar_t));
}

void CaptureTree(HKEY root, const std::wstring& subKey, RegistryState& state) {
  pravik::UniqueHkey key;
  if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return;
  for (DWORD i = 0;; ++i) {
    wchar_t name[16384];
    DWORD nameLength = 16384;
    if (RegEnumValueW(key.get(), i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    if (auto value = ReadValue(root, subKey, std::wstring(name, nameLength)))
      state[subKey + L"|" + std::wstring(name, nameLength)] = *value;
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD nameLength = 256;
    if (RegEnumKeyExW(key.get(), i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    // Subkey paths are joined with a backslash, so each map key carries its full path from root
    // before the "|".
    CaptureTree(root, subKey + L"\\" + std::wstring(name, nameLength), state);
  }
}

void DeleteTree(HKEY root, const std::wstring& subKey) { RegDeleteTreeW(root, subKey.c_str()); }

void DeleteValue(HKEY root, const std::wstring& subKey, const std::wstring& name) {
  RegDeleteKeyValueW(root, subKey.c_str(), name.empty() ? nullptr : name.c_str());
}

void WriteString(HKEY root, const std::wstring& subKey, const std::wstring& name, const std::wstring& text) {
  WriteStringValue(root, subKey, name, text);
}

}  // namespace mailhandler::testing
