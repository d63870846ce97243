// A node of a filter condition tree: an inner node that joins its children or a leaf that tests one mail
// field. Nodes are immutable once built and shared through boost::shared_ptr, so a tree may be matched
// from several threads while nobody replaces it.
#pragma once

#include "plugins/common/json_util.h"
#include "plugins/filter/mail_item.h"

class IBaseOp {
 public:
  virtual ~IBaseOp() = default;
  // Whether the mail meets this node. The mail is borrowed for the call and may be null.
  virtual bool Match(IMailItem* mail) = 0;
  // The node as JSON; kept for diagnostics, rule texts are never written back.
  virtual JsonNS::Value ToJson() = 0;
};
