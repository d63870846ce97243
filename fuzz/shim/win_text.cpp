// UTF-8 conversions for the native fuzz build, refusing what the platform refuses: overlong forms,
// surrogates and code points beyond U+10FFFF read as U+FFFD.
#include <windows.h>

#include <cstring>
#include <string>

#include "fuzz/shim/win_shim.h"

namespace shim {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Scalar values go up to U+10FFFF and exclude the surrogate range.
bool IsScalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Non-scalar values become U+FFFD first; the rest take 1 to 4 bytes by range. U+00E9 becomes 0xC3
// (0xC0 | 3) and then 0xA9 (0x80 | 0x29).
void AppendUtf8(char32_t c, std::string& out) {
  if (!IsScalar(c)) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// One code point from text at i; a malformed sequence yields U+FFFD for its longest valid start.
char32_t NextCodePoint(const unsigned char* text, size_t size, size_t& i) {
  const unsigned char lead = text[i++];
  // The range checks below reject lead bytes 0x80–0xC1 and those above 0xF4; each such byte costs
  // one replacement.
  if (lead < 0x80) return lead;
  int more = 0;
  char32_t c = 0;
  char32_t lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, c = lead & 0x1F, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, c = lead & 0x0F, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, c = lead & 0x07, lowest = 0x10000;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < more; ++k) {
    // A missing or wrong continuation byte is not consumed, so it is read again as the next lead.
    if (i >= size || (text[i] & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (text[i] & 0x3F);
    ++i;
    // Stop at the first byte that makes the form overlong or out of range.
    if (k == 0 && more > 1) {
      // The value is shifted as though the remaining bytes were zero, which gives the smallest
      // value reachable. For E0 80 the top is 0, below 0x800, so the form is refused after two
      // bytes. For ED A0 the top is 0xD800, a surrogate.
      const char32_t top = c << (6 * (more - 1));
      if (top < lowest || top > 0x10FFFF || (top >= 0xD800 && top <= 0xDFFF)) return kReplacement;
    }
  }
  // This final check also covers two-byte forms, where the range of the lead byte already excludes
  // overlong encodings.
  return c >= lowest && IsScalar(c) ? c : kReplacement;
}

}  // namespace

std::string ToUtf8(const std::wstring& text) {
  std::string out;
  // Each wchar_t is taken as a whole code point, so a lone surrogate unit becomes U+FFFD.
  for (wchar_t c : text) AppendUtf8(static_cast<char32_t>(c), out);
  return out;
}

std::wstring FromUtf8(const std::string& text) {
  std::wstring out;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) out += static_cast<wchar_t>(NextCodePoint(bytes, text.size(), i));
  return out;
}

}  // namespace shim

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int length, wchar_t* out,
                        int capacity) {
  if (codePage != CP_UTF8 || text == nullptr) return 0;
  // A negative length means the text ends in NUL, and the terminator is counted and converted too.
  const size_t size = length < 0 ? std::strlen(text) + 1 : static_cast<size_t>(length);
  const std::wstring wide = shim::FromUtf8(std::string(text, size));
  // Capacity 0 asks only for the count, and nothing is written.
  if (capacity == 0) return static_cast<int>(wide.size());
  // Output that does not fit returns 0 and writes nothing; the same rules apply in
  // WideCharToMultiByte below.
  if (wide.size() > static_cast<size_t>(capacity)) return 0;
  std::memcpy(out, wide.data(), wide.size() * sizeof(wchar_t));
  return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT codePage, DWORD flags, const wchar_t* text, int length, char* out, int capacity,
                        const char* defaultChar, BOOL* usedDefault) {
  if (codePage != CP_UTF8 || text == nullptr) return 0;
  const size_t size = length < 0 ? std::wcslen(text) + 1 : static_cast<size_t>(length);
  const std::string narrow = shim::ToUtf8(std::wstring(text, size));
  if (capacity == 0) return static_cast<int>(narrow.size());
  if (narrow.size() > static_cast<size_t>(capacity)) return 0;
  std::memcpy(out, narrow.data(), narrow.size());
  return static_cast<int>(narrow.size());
}
