// The rule set of the filter plug-in: rules in the order they are tried, and the walk that finds the first
// rule a mail meets.
#pragma once

#include "plugins/filter/condition_item.h"
#include "plugins/filter/filter_interfaces.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

struct FilterRule {
  std::string name;                            // kept, never used by filtering
  boost::shared_ptr<ConditionItem> condition;  // root node; it also holds the rule's "filterResult"
  int32_t priority = 0;                        // lower numbers are tried first
};

class COpActionManager {
 public:
  // Appends the rules of a JSON text (an array of rule objects) and orders the whole list by ascending
  // priority; rules of equal priority keep their text order. A text that does not parse adds nothing.
  void LoadRules(const std::string& text);

  // Drops every rule; trees still referenced elsewhere stay alive with their holders.
  void Clear() { rules_.clear(); }

  // On the first rule the mail meets, a new result with one reference for the caller goes to *result;
  // otherwise *result is left untouched. Later rules are not evaluated.
  void Filter(IMailItem* mail, IFilterResult** result) const;

  const std::vector<FilterRule>& rules() const { return rules_; }

 private:
  std::vector<FilterRule> rules_;
};
