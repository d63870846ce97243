// UTF-16 <-> UTF-8 over code page 65001. Malformed input is not refused: the platform's converter
// substitutes what it cannot convert. Both read their input only up to its first NUL.
#pragma once

#include <string>

std::string Utf16ToUtf8(const std::wstring& text);
std::wstring Utf8ToUtf16(const std::string& text);
