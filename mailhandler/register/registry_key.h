// Registry access for the registration: the two operations the program needs. Every failure is reported
// as a plain false or an empty text; nothing is logged.
#pragma once

#include <windows.h>

#include <string>

namespace mailhandler {

// Creates or opens root\subKey for writing and sets one REG_SZ value, its terminating zero included; an
// empty name stands for the key's unnamed value. The key is closed again at once.
bool WriteStringValue(HKEY root, const std::wstring& subKey, const std::wstring& valueName,
                      const std::wstring& data);

// The unnamed value of root\subKey read into a buffer of MAX_PATH units, up to its first zero unit; empty
// when the key cannot be opened or the value cannot be read (a longer value cannot).
std::wstring ReadDefaultString(HKEY root, const std::wstring& subKey);

}  // namespace mailhandler
