// Texts that Simple MAPI callers hand over in the ANSI code page of their process.
#pragma once

#include <string>

namespace mailhandler {

// The text converted from the ANSI code page, up to its first zero unit; empty for a null text or when the
// conversion fails.
std::wstring AnsiToUtf16(const char* text);

// AnsiToUtf16 followed by the UTF-8 conversion.
std::string AnsiToUtf8(const char* text);

// Whether the text, converted from the ANSI code page with its terminating zero, fits into `units`
// UTF-16 units.
bool AnsiFitsInUnits(const char* text, size_t units);

}  // namespace mailhandler
