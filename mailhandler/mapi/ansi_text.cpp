/*
 * Converts ANSI-code-page texts from Simple MAPI callers to UTF-16 or UTF-8 with
 * MultiByteToWideChar, giving empty text for null or unconvertible input.
 */
#include "mailhandler/mapi/ansi_text.h"

#include <windows.h>

#include <climits>
#include <cstring>
#include <vector>

#include "store/utf_convert.h"

namespace mailhandler {

std::wstring AnsiToUtf16(const char* text) {
  if (text == nullptr) return std::wstring();
  const size_t length = std::strlen(text);
  // A length that the int count of MultiByteToWideChar cannot hold gives empty text instead of a
  // wrapped cast.
  if (length >= static_cast<size_t>(INT_MAX)) return std::wstring();
  // One unit per byte is the most any ANSI code page needs; the extra unit holds the terminator.
  std::vector<wchar_t> buffer(length + 1, L'\0');
  // Passing length + 1 converts the terminator too, so buffer.data() ends in zero; for "ab" the
  // call gets 3 bytes.
  const int written = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length + 1), buffer.data(),
                                          static_cast<int>(buffer.size()));
  if (written <= 0) return std::wstring();
  return std::wstring(buffer.data());
}

std::string AnsiToUtf8(const char* text) { return Utf16ToUtf8(AnsiToUtf16(text)); }

bool AnsiFitsInUnits(const char* text, size_t units) {
  if (text == nullptr || units == 0 || units > static_cast<size_t>(INT_MAX)) return false;
  std::vector<wchar_t> buffer(units, L'\0');
  // With -1 the terminator counts, so a 256-byte text in a single-byte code page needs 257 units
  // and fails at units 256.
  return MultiByteToWideChar(CP_ACP, 0, text, -1, buffer.data(), static_cast<int>(units)) > 0;
}

}  // namespace mailhandler
