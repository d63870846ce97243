// Text helpers in which only ASCII is special: the letters A-Z and a-z fold, and the blanks of the C
// locale (space, tab, line feed, vertical tab, form feed, carriage return) are white space. Every other
// unit (UTF-8 bytes above 0x7F, non-ASCII UTF-16 units) is an ordinary character and stays as it is,
// whatever locale the process has set. Each helper takes 8-bit and wide text alike.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace pravik {

namespace ascii_detail {

template <class Char>
constexpr Char ToLower(Char c) {
  return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}

template <class Char>
constexpr Char ToUpper(Char c) {
  return c >= Char('a') && c <= Char('z') ? static_cast<Char>(c - Char('a') + Char('A')) : c;
}

template <class Char>
constexpr bool IsSpace(Char c) {
  return c == Char(' ') || (c >= Char('\t') && c <= Char('\r'));
}

template <class Char>
std::basic_string<Char> Lower(std::basic_string_view<Char> text) {
  std::basic_string<Char> folded(text);
  for (Char& c : folded) c = ToLower(c);
  return folded;
}

template <class Char>
std::basic_string<Char> Upper(std::basic_string_view<Char> text) {
  std::basic_string<Char> folded(text);
  for (Char& c : folded) c = ToUpper(c);
  return folded;
}

template <class Char>
bool SameFolded(Char a, Char b) {
  return ToLower(a) == ToLower(b);
}

template <class Char>
bool Equal(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameFolded<Char>);
}

template <class Char>
bool Contains(std::basic_string_view<Char> haystack, std::basic_string_view<Char> needle) {
  // std::search finds an empty needle at begin(), which is end() in an empty haystack.
  if (needle.empty()) return true;
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(), SameFolded<Char>) !=
         haystack.end();
}

template <class Char>
std::basic_string_view<Char> Trim(std::basic_string_view<Char> text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

template <class Char>
std::vector<std::basic_string<Char>> Split(std::basic_string_view<Char> text, Char separator) {
  std::vector<std::basic_string<Char>> pieces;
  size_t start = 0;
  for (;;) {
    const size_t cut = text.find(separator, start);
    pieces.emplace_back(text.substr(start, cut == text.npos ? text.npos : cut - start));
    if (cut == text.npos) return pieces;
    start = cut + 1;
  }
}

}  // namespace ascii_detail

// A letter A-Z or a-z in the other case; any other unit unchanged.
constexpr char ToLowerAscii(char c) { return ascii_detail::ToLower(c); }
constexpr wchar_t ToLowerAscii(wchar_t c) { return ascii_detail::ToLower(c); }
constexpr char ToUpperAscii(char c) { return ascii_detail::ToUpper(c); }
constexpr wchar_t ToUpperAscii(wchar_t c) { return ascii_detail::ToUpper(c); }

// A copy of text with every ASCII letter in the one case.
inline std::string ToLowerAscii(std::string_view text) { return ascii_detail::Lower(text); }
inline std::wstring ToLowerAscii(std::wstring_view text) { return ascii_detail::Lower(text); }
inline std::string ToUpperAscii(std::string_view text) { return ascii_detail::Upper(text); }
inline std::wstring ToUpperAscii(std::wstring_view text) { return ascii_detail::Upper(text); }

// Space, tab, line feed, vertical tab, form feed or carriage return.
constexpr bool IsAsciiSpace(char c) { return ascii_detail::IsSpace(c); }
constexpr bool IsAsciiSpace(wchar_t c) { return ascii_detail::IsSpace(c); }

// Equal unit by unit once ASCII letters are folded.
inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return ascii_detail::Equal(a, b);
}
inline bool EqualsIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
  return ascii_detail::Equal(a, b);
}

// Whether needle occurs in haystack once ASCII letters are folded; an empty needle always occurs.
inline bool ContainsIgnoringAsciiCase(std::string_view haystack, std::string_view needle) {
  return ascii_detail::Contains(haystack, needle);
}
inline bool ContainsIgnoringAsciiCase(std::wstring_view haystack, std::wstring_view needle) {
  return ascii_detail::Contains(haystack, needle);
}

// text without the ASCII white space at its two ends; a view into text.
inline std::string_view TrimAscii(std::string_view text) { return ascii_detail::Trim(text); }
inline std::wstring_view TrimAscii(std::wstring_view text) { return ascii_detail::Trim(text); }

// The pieces between the separators, in order, empty ones included: n separators give n + 1 pieces, and
// an empty text gives one empty piece.
inline std::vector<std::string> Split(std::string_view text, char separator) {
  return ascii_detail::Split(text, separator);
}
inline std::vector<std::wstring> Split(std::wstring_view text, wchar_t separator) {
  return ascii_detail::Split(text, separator);
}

}  // namespace pravik
