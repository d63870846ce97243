#include "plugins/filter/operator_table.h"

#include <algorithm>
#include <iterator>
#include <locale>

namespace {

const char* const kOperatorNames[] = {"equal", "more", "less", "include", "exclude", "true", "false"};

// Case-insensitive containment, one byte at a time; an empty needle always occurs.
bool ContainsIgnoringCase(const std::string& haystack, const std::string& needle) {
  // std::search finds an empty needle at begin(), which equals end() for an empty haystack.
  if (needle.empty()) return true;
  const std::locale loc;
  const auto& ctype = std::use_facet<std::ctype<char>>(loc);
  const auto same = [&ctype](char a, char b) { return ctype.toupper(a) == ctype.toupper(b); };
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(), same) != haystack.end();
}

}  // namespace

int OperatorCode(const std::string& text) {
  for (int code = 0; code < static_cast<int>(std::size(kOperatorNames)); ++code) {
    if (text == kOperatorNames[code]) return code;
  }
  return kOpEqual;
}

const char* OperatorName(int code) {
  if (code < 0 || code >= static_cast<int>(std::size(kOperatorNames))) return kOperatorNames[kOpEqual];
  return kOperatorNames[code];
}

bool CompareText(const std::string& mailText, const std::string& ruleText, int code) {
  // std::string compares as memcmp does: unsigned bytes, then the shorter text is the smaller.
  switch (code) {
    case kOpEqual:
      return mailText == ruleText;
    case kOpMore:
      return mailText.compare(ruleText) >= 0;
    case kOpLess:
      return mailText.compare(ruleText) <= 0;
    case kOpInclude:
      return ContainsIgnoringCase(mailText, ruleText);
    case kOpExclude:
      return !ContainsIgnoringCase(mailText, ruleText);
    case kOpTrue:
    case kOpFalse:
      return true;
    default:
      return mailText == ruleText;
  }
}
