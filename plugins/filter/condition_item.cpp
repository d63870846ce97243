/*
 * Evaluates the inner nodes of a condition tree and builds trees from parsed JSON. BuildCondition
 * reads a node's "join" and walks its "items", recursing into nested "condition" objects and
 * passing leaf objects to BuildLeaf. BuildLeaf asks the singleton leaf factory for the field named
 * by "left". Match reaches every child through IBaseOp::Match, so leaves and inner nodes mix
 * freely.
 */
#include "plugins/filter/condition_item.h"

#include "plugins/filter/op_item_factory.h"

#include <boost/make_shared.hpp>

bool ConditionItem::Match(IMailItem* mail) {
  switch (join_) {
    case kJoinOr:
      for (const auto& child : children_) {
        if (child->Match(mail)) return true;
      }
      return false;
    case kJoinNot:
      // A "not" node with two children, or with none, answers false without evaluating any child.
      return children_.size() == 1 && !children_.front()->Match(mail);
    // kJoinAnd and any other join value are handled here.
    default:
      for (const auto& child : children_) {
        if (!child->Match(mail)) return false;
      }
      return true;
  }
}

JsonNS::Value ConditionItem::ToJson() {
  JsonNS::Array items;
  for (const auto& child : children_) items.push_back(child->ToJson());
  return JsonNS::Object{{"name", "condition"}, {"filterResult", filterResult_}, {"items", std::move(items)}};
}

std::string ConditionItem::GetFilterResultText() const { return JsonNS::Dump(filterResult_); }

int32_t JoinCode(const std::string& text) {
  if (text == "or") return kJoinOr;
  if (text == "not") return kJoinNot;
  return kJoinAnd;
}

boost::shared_ptr<IBaseOp> BuildLeaf(const JsonNS::Value& leaf) {
  return COpItemFactory::GetInstance().CreateItem(JsonNS::StringView(JsonNS::Member(leaf, "left")),
                                                  JsonNS::StringView(JsonNS::Member(leaf, "right")),
                                                  JsonNS::StringView(JsonNS::Member(leaf, "op")));
}

boost::shared_ptr<ConditionItem> BuildCondition(const JsonNS::Value& node) {
  auto item = boost::make_shared<ConditionItem>(JoinCode(JsonNS::StringView(JsonNS::Member(node, "join"))));
  for (const JsonNS::Value& element : JsonNS::ArrayView(JsonNS::Member(node, "items"))) {
    // A key whose value is null counts as missing; a nested node wins over a leaf.
    const JsonNS::Value& nested = JsonNS::Member(element, "condition");
    if (!nested.is_null()) {
      item->AddChild(BuildCondition(nested));
      continue;
    }
    const JsonNS::Value& leaf = JsonNS::Member(element, "item");
    if (leaf.is_null()) continue;
    // BuildLeaf gives an empty pointer for an unregistered field. This check keeps children_ free
    // of empty pointers, which Match dereferences without checking.
    if (auto built = BuildLeaf(leaf)) item->AddChild(std::move(built));
  }
  return item;
}
