// Category rules: parsed from the rules text, compiled to regular expressions under their domain keys, and
// matched against mail addresses.
//
// Rules text: a JSON array of {"cate": <category>, "reg": [[<pattern>, <domain key>, ...], ...]}. Anything
// of another shape reads as empty: a wrong root gives no rules, a rule item that is no array of at least
// two elements is skipped, a non-string name, pattern or key is the empty text.
#pragma once

#include "plugins/category/category_map.h"

#include <boost/regex.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

struct CategoryRule {
  boost::regex expression;  // copies share the compiled expression
  std::string category;
};

class CategoryRuleStore {
 public:
  // (domain key, pattern) pairs of one category, in the order of the text.
  using PatternList = std::vector<std::pair<std::string, std::string>>;
  // Categories of one text; their iteration order decides which category's rules are tried first.
  using PendingMap = CategoryMap<PatternList>;
  using DomainMap = std::map<std::string, std::vector<CategoryRule>>;

  // Adds the rules of a text to the pending rules; a text that is empty or no valid JSON adds nothing.
  void ParseRules(const std::string& text);
  // Compiles the pending rules, category by category in the pending map's iteration order, into the
  // domain table, then empties the pending map. A pattern that does not compile is dropped.
  void CompileRules();
  // The category of the first rule whose domain key occurs in the lower-cased domain of `address` and
  // whose expression finds a match anywhere in the whole address. False for a miss; `category` is then
  // empty.
  bool MatchCategory(const std::string& address, std::string& category) const;

  const PendingMap& pendingRules() const { return pendingRules_; }
  const DomainMap& rulesByDomain() const { return rulesByDomain_; }

 private:
  PendingMap pendingRules_;
  DomainMap rulesByDomain_;  // only grows
};
