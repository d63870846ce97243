// The operator names of filter leaves and the comparison of one mail text with one rule text.
#pragma once

#include <string>

// Operator codes; a name's position in the table is its code.
enum OperatorCodeValue : int {
  kOpEqual = 0,
  kOpMore = 1,
  kOpLess = 2,
  kOpInclude = 3,
  kOpExclude = 4,
  kOpTrue = 5,
  kOpFalse = 6,
};

// The code of the table name equal to text byte for byte; "equal" for any other text.
int OperatorCode(const std::string& text);

// The table name of a code; codes outside the table (which OperatorCode never yields) give "equal".
const char* OperatorName(int code);

// Whether a mail text meets a rule text under an operator: "more"/"less" order bytes as unsigned values
// (greater or equal / less or equal), "include"/"exclude" search byte by byte ignoring the case of ASCII
// letters (as the classic locale, which the library never replaces, folds them), "true" and "false"
// always hold.
bool CompareText(const std::string& mailText, const std::string& ruleText, int code);
