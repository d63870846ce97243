// The JSON helper behind the plug-ins' rule texts: a text that parses stays within the nesting limit, its
// compact form parses to the same values, and that form is a fixed point of parse and dump. The same text
// then goes to the rule parsers of Quiddle, Brantel and Tramble (rule_checks.cpp).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/json_values.h"
#include "fuzz/targets/rule_checks.h"
#include "plugins/common/json_util.h"

namespace {

void CheckJson(const std::string& text) {
  JsonNS::Value first;
  std::string error;
  if (!JsonNS::Parse(text, first, &error)) {
    FUZZ_CHECK(first.is_null(), "a failed parse left a value");
    FUZZ_CHECK(!error.empty(), "a failed parse gave no reason");
    return;
  }
  FUZZ_CHECK(fuzz::DeepestLevel(first) <= JsonNS::kMaxNestingLevel, "a value nested beyond the limit");

  const std::string dumped = JsonNS::Dump(first);
  JsonNS::Value again;
  FUZZ_CHECK(JsonNS::Parse(dumped, again), "the compact form does not parse");
  FUZZ_CHECK(fuzz::SameValues(first, again), "the compact form holds other values");

  // One round may change a number's form (-0.0 is written "-0" and read back as the integer 0); after
  // that the text stays as it is.
  const std::string redumped = JsonNS::Dump(again);
  JsonNS::Value third;
  FUZZ_CHECK(JsonNS::Parse(redumped, third), "the second compact form does not parse");
  FUZZ_CHECK(JsonNS::Dump(third) == redumped, "parse and dump are not stable");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::PrepareRuleChecks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckJson(text);
  fuzz::CheckCategoryRules(text);
  fuzz::CheckFilterRules(text);
  fuzz::CheckHotKeyTable(text);
  return 0;
}
