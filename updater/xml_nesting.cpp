#include "updater/xml_nesting.h"

#include <cstring>

namespace {

// The reader works on a NUL-terminated copy of the text, so every scan below also stops at the first NUL.
// Wherever the reader gives up on the text, the scan stops too: the reader never gets deeper than that.

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Element names: anything but white space, '/', '>', '?' and NUL. Quotes, '<' and '=' belong to the name.
bool IsNameChar(char c) { return c != '\0' && !IsSpace(c) && c != '/' && c != '>' && c != '?'; }

// Attribute names: as element names, and neither '<', '=' nor '!'.
bool IsAttributeNameChar(char c) { return IsNameChar(c) && c != '<' && c != '=' && c != '!'; }

const char* SkipSpace(const char* p) {
  while (IsSpace(*p)) ++p;
  return p;
}

// Just past the first `end` found from p on; null when the text ends first.
const char* SkipPast(const char* p, const char* end) {
  const char* found = std::strstr(p, end);
  return found == nullptr ? nullptr : found + std::strlen(end);
}

// p is just past "<!DOCTYPE" and its white space. The declaration ends at the first '>' outside brackets;
// brackets nest, and nothing else (quotes, comments) is looked at inside them.
const char* SkipDoctype(const char* p) {
  while (*p != '>') {
    if (*p == '\0') return nullptr;
    if (*p++ != '[') continue;
    for (int depth = 1; depth > 0; ++p) {
      if (*p == '[') {
        ++depth;
      } else if (*p == ']') {
        --depth;
      } else if (*p == '\0') {
        return nullptr;
      }
    }
  }
  return p + 1;
}

// p is at the '?' or '!' just after a '<': a declaration, processing instruction, comment, CDATA section,
// DOCTYPE or other "<!" markup. Returns the position just past it; null when the text ends first.
const char* SkipMarkup(const char* p) {
  if (*p == '?') return SkipPast(p + 1, "?>");
  if (p[1] == '-' && p[2] == '-') return SkipPast(p + 3, "-->");
  if (std::strncmp(p + 1, "[CDATA[", 7) == 0) return SkipPast(p + 8, "]]>");
  if (std::strncmp(p + 1, "DOCTYPE", 7) == 0 && IsSpace(p[8])) return SkipDoctype(p + 9);
  return SkipPast(p + 1, ">");
}

// p is just past the element's name and its white space. Returns the position after the attributes (and
// the white space after them); null where the reader gives up.
const char* SkipAttributes(const char* p) {
  while (IsAttributeNameChar(*p)) {
    while (IsAttributeNameChar(*p)) ++p;
    p = SkipSpace(p);
    if (*p != '=') return nullptr;
    p = SkipSpace(p + 1);
    const char quote = *p;
    if (quote != '"' && quote != '\'') return nullptr;
    // Entity references never hide a quote: the value ends at the next quote of its kind.
    p = std::strchr(p + 1, quote);
    if (p == nullptr) return nullptr;
    p = SkipSpace(p + 1);
  }
  return p;
}

}  // namespace

int XmlNestingDepth(const std::string& text, int limit) {
  const char* p = text.c_str();
  if (std::strncmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
  int depth = 0;  // elements open at p
  int deepest = 0;
  for (;;) {
    if (depth == 0) {
      // Between top-level nodes only white space may stand.
      p = SkipSpace(p);
      if (*p != '<') return deepest;
    } else {
      // Inside an element, character data runs to the next '<' (entity references hold none).
      while (*p != '<' && *p != '\0') ++p;
      if (*p == '\0') return deepest;
      if (p[1] == '/') {
        // End tag: its name is not checked against the open element.
        p += 2;
        while (IsNameChar(*p)) ++p;
        p = SkipSpace(p);
        if (*p != '>') return deepest;
        ++p;
        --depth;
        continue;
      }
    }
    ++p;  // past '<'
    if (*p == '?' || *p == '!') {
      p = SkipMarkup(p);
      if (p == nullptr) return deepest;
      continue;
    }
    const char* name = p;
    while (IsNameChar(*p)) ++p;
    if (p == name) return deepest;
    // An element one level below the open ones, with or without content of its own.
    if (depth + 1 > deepest) deepest = depth + 1;
    if (deepest > limit) return deepest;
    p = SkipAttributes(SkipSpace(p));
    if (p == nullptr) return deepest;
    if (*p == '>') {
      ++p;
      ++depth;
    } else if (p[0] == '/' && p[1] == '>') {
      p += 2;
    } else {
      return deepest;
    }
  }
}
