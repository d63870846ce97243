// Reading, recording and removing registry state in the registration tests.
#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mailhandler::testing {

struct RegValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
  bool operator==(const RegValue& other) const { return type == other.type && bytes == other.bytes; }
};

// A value as stored; an empty name is the unnamed value. Nothing when the key or the value is missing.
std::optional<RegValue> ReadValue(HKEY root, const std::wstring& subKey, const std::wstring& name);

// The bytes of a REG_SZ value as they would be written for `text`: its units and a terminating zero.
std::vector<BYTE> StringBytes(const std::wstring& text);

// Every value under root\subKey and its subkeys, named "subkey path|value name"; empty when it is missing.
using RegistryState = std::map<std::wstring, RegValue>;
void CaptureTree(HKEY root, const std::wstring& subKey, RegistryState& state);

void DeleteTree(HKEY root, const std::wstring& subKey);
void DeleteValue(HKEY root, const std::wstring& subKey, const std::wstring& name);
void WriteString(HKEY root, const std::wstring& subKey, const std::wstring& name, const std::wstring& text);

}  // namespace mailhandler::testing
