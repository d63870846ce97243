/*
 * Turns rules text into regular expressions filed by domain key and finds a category for an
 * address. ParseRules only collects pairs in the pending map, and matching sees none of them until
 * CompileRules moves them into rulesByDomain_. MatchCategory tries keys in the std::map's
 * ascending order and, under one key, rules in the order they were compiled.
 */
#include "plugins/category/category_rule_store.h"

#include "base/ascii_text.h"
#include "plugins/common/json_util.h"

void CategoryRuleStore::ParseRules(const std::string& text) {
  if (text.empty()) return;
  JsonNS::Value root;
  if (!JsonNS::Parse(text, root)) return;
  for (const JsonNS::Value& element : JsonNS::ArrayView(root)) {
    PatternList& patterns = pendingRules_[JsonNS::StringView(JsonNS::Member(element, "cate"))];
    for (const JsonNS::Value& item : JsonNS::ArrayView(JsonNS::Member(element, "reg"))) {
      const JsonNS::Array* fields = item.if_array();
      if (!fields || fields->size() < 2) continue;
      // Element 1 is the domain key and element 0 the pattern, to fit the (key, pattern) pairs.
      patterns.emplace_back(JsonNS::StringView((*fields)[1]), JsonNS::StringView((*fields)[0]));
    }
  }
}

void CategoryRuleStore::CompileRules() {
  for (const auto& entry : pendingRules_) {
    for (const auto& keyAndPattern : entry.second) {
      boost::regex expression;
      try {
        expression.assign(keyAndPattern.second);
      } catch (const std::exception&) {
        continue;  // a pattern that does not compile adds no rule
      }
      // Appended behind the rules already under the key, so rules of earlier loads are tried
      // first.
      rulesByDomain_[keyAndPattern.first].push_back(CategoryRule{expression, entry.first});
    }
  }
  pendingRules_.clear();  // keeps its buckets
}

bool CategoryRuleStore::MatchCategory(const std::string& address, std::string& category) const {
  category.clear();
  const std::string::size_type at = address.rfind('@');
  if (at == std::string::npos) return false;
  const std::string domain = pravik::ToLowerAscii(std::string_view(address).substr(at + 1));

  std::vector<const CategoryRule*> candidates;
  for (const auto& entry : rulesByDomain_) {
    // A key is found as a substring of the lower-cased domain, so the empty key fits every domain
    // and a key with a capital fits none.
    if (domain.find(entry.first) == std::string::npos) continue;
    for (const CategoryRule& rule : entry.second) candidates.push_back(&rule);
  }

  try {
    for (const CategoryRule* rule : candidates) {
      if (boost::regex_search(address, rule->expression)) {
        category = rule->category;
        return true;
      }
    }
  } catch (const std::exception&) {
    // An expression too complex to run on this address ends the call as a miss.
    category.clear();
  }
  return false;
}
