/*
 * Turns the shortcut table to and from its JSON text, gives the table's key type its hash, and
 * copies each entry's key into the function-key map. ParseHotKeyTable fills a table that
 * HotKeyTableToJson can write back out, and AddFunctionKeys reads that same table.
 */
#include "plugins/hotkey/hotkey_table.h"

#include "plugins/common/json_util.h"

uint32_t Fnv1a32(const std::string& bytes) {
  uint32_t hash = 0x811C9DC5u;
  // Bytes are read as unsigned char, so bytes above 0x7F mix in as 128 to 255.
  for (unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 0x01000193u;
  }
  return hash;
}

void ParseHotKeyTable(const std::string& text, HotKeyTable& target) {
  if (text.empty()) return;
  JsonNS::Value root;
  if (!JsonNS::Parse(text, root)) return;
  // Cleared only after a successful parse, so valid JSON whose root is not an array still leaves
  // target empty.
  target.clear();
  if (!root.is_array()) return;
  for (const JsonNS::Value& element : root.get_array()) {
    HotKeyEntry entry;
    entry.function = JsonNS::StringView(JsonNS::Member(element, "function"));
    entry.view = JsonNS::StringView(JsonNS::Member(element, "view"));
    entry.key = JsonNS::StringView(JsonNS::Member(element, "key"));
    entry.window = JsonNS::StringView(JsonNS::Member(element, "window"));
    HotKeyEntryKey key{entry.function, entry.window};
    // Assignment, not emplace: a later element replaces the earlier one.
    target[std::move(key)] = std::move(entry);
  }
}

std::string HotKeyTableToJson(const HotKeyTable& table) {
  JsonNS::Array array;
  array.reserve(table.size());
  for (const auto& item : table) {
    const HotKeyEntry& entry = item.second;
    array.push_back(JsonNS::Object{
        {"function", entry.function}, {"key", entry.key}, {"view", entry.view}, {"window", entry.window}});
  }
  return JsonNS::Dump(JsonNS::Value(std::move(array)));
}

void AddFunctionKeys(const HotKeyTable& table, FunctionKeyMap& functionKeys) {
  // Entries that share a function but differ in window leave the key of whichever the table visits
  // last.
  for (const auto& item : table) functionKeys[item.second.function] = item.second.key;
}
