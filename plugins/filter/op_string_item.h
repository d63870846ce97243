// Leaves over the text fields of a mail.
#pragma once

#include "plugins/filter/base_op.h"

#include <boost/shared_ptr.hpp>

#include <string>

// A text leaf. For "fromAddress", "toAddress" and "ccAddress" the rule value is also kept split at ";"
// into trimmed, non-empty addresses, which "include" and "exclude" test one by one.
boost::shared_ptr<IBaseOp> CreateStringOp(const std::string& left, const std::string& right,
                                          const std::string& op);
