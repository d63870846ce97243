#include "plugins/filter/operator_table.h"

#include <iterator>

#include "base/ascii_text.h"

namespace {

const char* const kOperatorNames[] = {"equal", "more", "less", "include", "exclude", "true", "false"};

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
    // One byte at a time: only ASCII letters fold, and an empty rule text always occurs.
    case kOpInclude:
      return pravik::ContainsIgnoringAsciiCase(mailText, ruleText);
    case kOpExclude:
      return !pravik::ContainsIgnoringAsciiCase(mailText, ruleText);
    case kOpTrue:
    case kOpFalse:
      return true;
    default:
      return mailText == ruleText;
  }
}
