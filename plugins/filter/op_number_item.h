// Leaves over the number fields of a mail; the only registered one is the mail's "time".
#pragma once

#include "plugins/filter/base_op.h"

#include <boost/shared_ptr.hpp>

#include <string>

// A number leaf. For "time" the rule value is a calendar date whose local midnight is the operand;
// for any other field it is a decimal integer. A value that cannot be read makes a leaf that never matches.
boost::shared_ptr<IBaseOp> CreateNumberOp(const std::string& left, const std::string& right,
                                          const std::string& op);
