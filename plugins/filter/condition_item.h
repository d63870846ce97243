// Inner nodes of a filter condition tree and the building of a tree from a rule's "condition" object.
#pragma once

#include "plugins/common/json_util.h"
#include "plugins/filter/base_op.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

enum JoinCodeValue : int32_t { kJoinAnd = 0, kJoinOr = 1, kJoinNot = 2 };

class ConditionItem : public IBaseOp {
 public:
  explicit ConditionItem(int32_t join) : join_(join) {}

  // "and": every child holds (true without children); "or": some child holds (false without children);
  // "not": the opposite of its only child, false with any other number of children. Children are
  // evaluated in order and only as far as the answer needs them.
  bool Match(IMailItem* mail) override;

  // {"filterResult": ..., "items": [...], "name": "condition"}; the join is not rendered.
  JsonNS::Value ToJson() override;

  // The stored result value in compact JSON text ("null" when none was set).
  std::string GetFilterResultText() const;

  // Building only: a tree is never changed once LoadRules has finished with it.
  void AddChild(boost::shared_ptr<IBaseOp> child) { children_.push_back(std::move(child)); }
  void SetFilterResult(JsonNS::Value result) { filterResult_ = std::move(result); }

  int32_t join() const { return join_; }
  const std::vector<boost::shared_ptr<IBaseOp>>& children() const { return children_; }

 private:
  int32_t join_;
  std::vector<boost::shared_ptr<IBaseOp>> children_;  // never holds an empty pointer
  JsonNS::Value filterResult_;
};

// "and" 0, "or" 1, "not" 2, byte for byte; any other text 0.
int32_t JoinCode(const std::string& text);

// The tree of one node object. Never fails: ill-typed or missing keys take their defaults, items with
// neither a nested "condition" nor an "item" are skipped, and leaves naming no registered field are dropped.
boost::shared_ptr<ConditionItem> BuildCondition(const JsonNS::Value& node);

// The leaf of one leaf object, or an empty pointer when its "left" names no registered field.
boost::shared_ptr<IBaseOp> BuildLeaf(const JsonNS::Value& leaf);
