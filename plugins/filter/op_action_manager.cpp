/*
 * Holds the rule list that LoadRules fills from JSON and that Filter walks in order.
 * BuildCondition builds each rule's tree, and the tree also carries the rule's filterResult.
 * Filter turns that value into a result object for the first matching rule.
 */
#include "plugins/filter/op_action_manager.h"

#include "plugins/filter/filter_result.h"

#include <algorithm>

void COpActionManager::LoadRules(const std::string& text) {
  JsonNS::Value root;
  if (!JsonNS::Parse(text, root)) return;
  for (const JsonNS::Value& element : JsonNS::ArrayView(root)) {
    FilterRule rule;
    rule.name = JsonNS::StringView(JsonNS::Member(element, "name"));
    rule.priority = JsonNS::IntView(JsonNS::Member(element, "priority"));
    rule.condition = BuildCondition(JsonNS::Member(element, "condition"));
    // make_shared either returns an object or throws, so the new root can take the result
    // directly.
    rule.condition->SetFilterResult(JsonNS::Member(element, "filterResult"));
    rules_.push_back(std::move(rule));
  }
  // Stable, so equal priorities keep text order for any number of rules.
  std::stable_sort(rules_.begin(), rules_.end(),
                   [](const FilterRule& a, const FilterRule& b) { return a.priority < b.priority; });
}

void COpActionManager::Filter(IMailItem* mail, IFilterResult** result) const {
  for (const FilterRule& rule : rules_) {
    const boost::shared_ptr<ConditionItem> root = rule.condition;
    if (!root->Match(mail)) continue;
    IFilterResult* made = MakeFilterResult(root->GetFilterResultText());
    // If no result object can be made, the walk stops and *result keeps its old value.
    if (made == nullptr) return;
    // MakeFilterResult returns a count of 0; this AddRef is the caller's one reference.
    made->AddRef();
    *result = made;
    return;
  }
}
