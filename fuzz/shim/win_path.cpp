// GetFullPathNameW by the rules the platform follows (as in the Wine that runs the tests), and where a
// Windows path lands on this machine.
#include <windows.h>

#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "fuzz/shim/win_shim.h"

namespace shim {
namespace {

// Relative and rooted paths resolve against this folder, and its letter decides how "C:x"
// resolves.
const std::wstring kCurrentFolder = L"C:\\cwd";

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Returns L'\0' past the end, so lookahead tests need no bounds checks.
wchar_t At(const std::wstring& s, size_t i) { return i < s.size() ? s[i] : L'\0'; }

enum class PathKind { kUnc, kDevice, kUncDot, kAbsoluteDrive, kRelativeDrive, kRooted, kRelative };

// Examples: "\x" is kRooted, "\\srv\s" kUnc, "\\.\x" or "\\?\x" kDevice, "\\." kUncDot, "\\.x"
// kUnc, "C:\x" kAbsoluteDrive, "C:x" kRelativeDrive, and anything else kRelative.
PathKind KindOf(const std::wstring& path) {
  if (IsSeparator(At(path, 0))) {
    if (!IsSeparator(At(path, 1))) return PathKind::kRooted;
    if (At(path, 2) != L'.' && At(path, 2) != L'?') return PathKind::kUnc;
    if (IsSeparator(At(path, 3))) return PathKind::kDevice;
    if (At(path, 3) != L'\0') return PathKind::kUnc;
    return PathKind::kUncDot;
  }
  if (path.empty() || At(path, 1) != L':') return PathKind::kRelative;
  return IsSeparator(At(path, 2)) ? PathKind::kAbsoluteDrive : PathKind::kRelativeDrive;
}

// Past "\\server\share\".
size_t SkipUncPrefix(const std::wstring& path) {
  // Skips the server and share names and the separators after them, so "\\s\sh\a" gives 7.
  // Collapsing then never touches the share, and ".." cannot climb into it.
  size_t i = 2;
  while (At(path, i) != L'\0' && !IsSeparator(path[i])) ++i;
  while (IsSeparator(At(path, i))) ++i;
  while (At(path, i) != L'\0' && !IsSeparator(path[i])) ++i;
  while (IsSeparator(At(path, i))) ++i;
  return i;
}

bool SameLetters(const std::wstring& s, size_t at, const wchar_t* word) {
  for (size_t i = 0; word[i] != L'\0'; ++i) {
    // At pads with '\0', so a word that runs past the end fails to match.
    if (std::towupper(At(s, at + i)) != std::towupper(word[i])) return false;
  }
  return true;
}

// The device a path names by its last name ("con", "nul.txt", "COM1 :x"), as {offset, length}; length 0
// for none.
std::pair<size_t, size_t> DosDevice(const std::wstring& path) {
  size_t start = 0;
  // UNC and device paths never name a DOS device. For drive paths the scan starts after "X:", so
  // "C:con" checks "con".
  switch (KindOf(path)) {
    case PathKind::kUnc:
    case PathKind::kUncDot:
      return {0, 0};
    case PathKind::kDevice:
      return {0, 0};
    case PathKind::kAbsoluteDrive:
    case PathKind::kRelativeDrive:
      start = 2;
      break;
    default:
      break;
  }
  for (size_t i = start; i < path.size(); ++i) {
    // This leaves start at the last name only.
    if (IsSeparator(path[i])) start = i + 1;
  }
  size_t end = start;
  while (end < path.size() && path[end] != L'.' && path[end] != L':') ++end;
  while (end > start && path[end - 1] == L' ') --end;
  const size_t length = end - start;
  if (length == 3) {
    for (const wchar_t* name : {L"AUX", L"CON", L"PRN", L"NUL"}) {
      if (SameLetters(path, start, name)) return {start, 3};
    }
  } else if (length == 4 && (SameLetters(path, start, L"COM") || SameLetters(path, start, L"LPT"))) {
    const wchar_t digit = path[start + 3];
    // Digits 1 to 9 and superscript one, two and three count; 0 does not.
    if ((digit > L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3')
      return {start, 4};
  } else if ((length == 6 && SameLetters(path, start, L"CONIN$")) ||
             (length == 7 && SameLetters(path, start, L"CONOUT$"))) {
    return {start, length};
  }
  return {0, 0};
}

// Resolves "." and ".." behind mark, drops the last dot of inner names and trailing dots and blanks.
void CollapsePath(std::wstring& s, size_t mark) {
  for (wchar_t& c : s) {
    if (c == L'/') c = L'\\';
  }
  // The prefix up to mark is copied untouched, which keeps the leading "\\" of UNC and device
  // paths. Separator runs after it collapse to one.
  const size_t from = mark > 1 ? mark : 1;
  if (from < s.size()) {
    std::wstring out = s.substr(0, from);
    for (size_t i = from; i < s.size(); ++i) {
      if (s[i] != L'\\' || out.back() != L'\\') out += s[i];
    }
    s.swap(out);
  }
  // Each loop pass starts p at the start of a name.
  size_t p = mark;
  while (At(s, p) != L'\0') {
    if (s[p] == L'.') {
      const wchar_t c1 = At(s, p + 1);
      if (c1 == L'\\') {  // ".\"
        s.erase(p, 2);
        continue;
      }
      if (c1 == L'\0') {  // a final "."
        // A final "." goes with the separator before it: "C:\a\." becomes "C:\a".
        if (p > mark) --p;
        s.resize(p);
        continue;
      }
      if (c1 == L'.') {
        const wchar_t c2 = At(s, p + 2);
        if (c2 == L'\\') {  // "..\"
          // "..\" removes itself and the name before it, but never anything before mark:
          // "C:\a\b\..\c" becomes "C:\a\c", and "C:\..\c" becomes "C:\c".
          size_t q = p;
          if (q > mark) {
            --q;
            while (q > mark && s[q - 1] != L'\\') --q;
          }
          s.erase(q, p + 3 - q);
          p = q;
          continue;
        }
        if (c2 == L'\0') {  // a final ".."
          // A final ".." removes the name before it and its separator: "C:\a\b\.." becomes "C:\a".
          if (p > mark) {
            --p;
            while (p > mark && s[p - 1] != L'\\') --p;
            if (p > mark) --p;
          }
          s.resize(p);
          continue;
        }
      }
    }
    while (At(s, p) != L'\0' && s[p] != L'\\') ++p;
    if (At(s, p) == L'\\') {
      // An inner name loses one trailing dot: "a.\" becomes "a\".
      if (p > mark && s[p - 1] == L'.') {
        s.erase(p - 1, 1);  // one dot only: "...\" stays as "..\"
      } else {
        ++p;
      }
    }
  }
  while (p > mark && (s[p - 1] == L' ' || s[p - 1] == L'.')) --p;
  s.resize(p);
}

}  // namespace

std::wstring WindowsFullPath(const std::wstring& path) {
  // An empty or all-blank path gives "", which both LandingPath and GetFullPathNameW refuse.
  if (path.find_first_not_of(L' ') == std::wstring::npos) return std::wstring();
  const auto device = DosDevice(path);
  // A device as the last name replaces the whole path, keeping the case written: "C:\x\nul.txt"
  // becomes "\\.\nul".
  if (device.second != 0) return L"\\\\.\\" + path.substr(device.first, device.second);

  std::wstring full;
  size_t mark = 0;
  switch (KindOf(path)) {
    case PathKind::kUnc:
      full = path;
      mark = SkipUncPrefix(path);
      break;
    case PathKind::kDevice:
      full = path;
      mark = 4;
      break;
    case PathKind::kUncDot:
      full = L"\\\\.\\" + path.substr(3);
      mark = 4;
      break;
    case PathKind::kAbsoluteDrive:
      full = std::wstring(1, static_cast<wchar_t>(std::towupper(path[0]))) + path.substr(1);
      mark = 3;
      break;
    case PathKind::kRelativeDrive:
      // "C:x" joins C:\cwd, giving "C:\cwd\x"; another drive's current folder is taken as its
      // root, so "D:x" becomes "D:\x".
      if (std::towupper(path[0]) == kCurrentFolder[0]) {
        full = kCurrentFolder + L"\\" + path.substr(2);
      } else {
        full = std::wstring(1, static_cast<wchar_t>(std::towupper(path[0]))) + L":\\" + path.substr(2);
      }
      mark = 3;
      break;
    case PathKind::kRooted:
      // A rooted path takes the current drive: "\x" becomes "C:\x".
      full = kCurrentFolder.substr(0, 2) + path;
      mark = 3;
      break;
    case PathKind::kRelative:
      full = kCurrentFolder + L"\\" + path;
      mark = 3;
      break;
  }
  CollapsePath(full, mark);
  return full;
}

}  // namespace shim

DWORD GetFullPathNameW(const wchar_t* path, DWORD size, wchar_t* buffer, wchar_t** filePart) {
  if (filePart != nullptr) *filePart = nullptr;
  if (path == nullptr || *path == L'\0') return 0;
  const std::wstring full = shim::WindowsFullPath(path);
  if (full.empty()) return 0;
  // When the buffer is too small, the return is the size needed including the terminator. On
  // success it is the length without the terminator.
  if (buffer == nullptr || size < full.size() + 1) return static_cast<DWORD>(full.size() + 1);
  std::memcpy(buffer, full.c_str(), (full.size() + 1) * sizeof(wchar_t));
  return static_cast<DWORD>(full.size());
}
