// The compose request that asks the client program to open a new message.
#pragma once

#include <string>
#include <vector>

namespace mailhandler {

// {"action": "compose", "value": {"addrs": [...], "files": [...]}} as compact JSON text; the strings are
// UTF-8 and keep their order.
std::string ComposeRequestText(const std::vector<std::string>& addresses,
                               const std::vector<std::string>& filePaths);

}  // namespace mailhandler
