/*
 * Builds the compose request as JSON: addresses and file paths become string arrays under "value",
 * next to the action name, and the object is dumped as text.
 */
#include "mailhandler/mapi/compose_request.h"

#include "plugins/common/json_util.h"

namespace mailhandler {
namespace {

JsonNS::Array StringArray(const std::vector<std::string>& texts) {
  JsonNS::Array array;
  array.reserve(texts.size());
  // Texts go in as given and in input order, with duplicates and empty strings kept.
  for (const std::string& text : texts) array.emplace_back(text);
  return array;
}

}  // namespace

std::string ComposeRequestText(const std::vector<std::string>& addresses,
                               const std::vector<std::string>& filePaths) {
  JsonNS::Object value;
  value["addrs"] = StringArray(addresses);
  value["files"] = StringArray(filePaths);
  JsonNS::Object request;
  request["action"] = "compose";
  request["value"] = std::move(value);
  return JsonNS::Dump(JsonNS::Value(std::move(request)));
}

}  // namespace mailhandler
