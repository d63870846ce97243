// The rule parsers of the plug-ins, fed with a fuzzed text: each checks what its parser promises.
#pragma once

#include <string>

namespace fuzz {

// Registers the filter's mail fields, as Brantel does when it loads.
void PrepareRuleChecks();

// Quiddle: a match names a category of the text.
void CheckCategoryRules(const std::string& text);
// Brantel: rules in priority order; a match hands out its result as stable compact JSON.
void CheckFilterRules(const std::string& text);
// Tramble: a table read from text, written and read again is the same table.
void CheckHotKeyTable(const std::string& text);

}  // namespace fuzz
