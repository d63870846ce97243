/*
 * Feeds one text to the three plug-in parsers and checks what each produces. Category rules are
 * parsed, their categories and domain keys recorded, then compiled and matched on a few addresses.
 * Filter rules are loaded, checked for order and serialisable conditions, and run on a fake mail
 * and on none. A hotkey table is parsed over a sentinel entry, written out and read back.
 */
#include "fuzz/targets/rule_checks.h"

#include <cstdint>
#include <set>

#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/json_values.h"
#include "plugins/category/category_rule_store.h"
#include "plugins/filter/filter_interfaces.h"
#include "plugins/filter/op_action_manager.h"
#include "plugins/filter/op_item_factory.h"
#include "plugins/hotkey/hotkey_table.h"

namespace fuzz {
namespace {

// A mail with every field the filter reads.
class FakeMail final : public IMailItem {
 public:
  const char* GetTextValue(const char* field) override {
    const std::string name = field;
    if (name == "fromAddress") return "Ann Example <ann@example.test>";
    if (name == "toAddress") return "bo@example.test; cy@mail.example.test";
    if (name == "ccAddress") return "";
    if (name == "subject") return "Invoice 2024-05 (draft)";
    if (name == "attachName") return "invoice.pdf";
    return nullptr;
  }
  // Every numeric field reads the same value, whatever the name.
  int32_t GetIntValue(const char* field) override { return 1715000000; }
};

// Filters one mail (or none) and checks the result handed out.
void CheckFilterResult(const COpActionManager& manager, IMailItem* mail) {
  IFilterResult* result = nullptr;
  manager.Filter(mail, &result);
  // A filter that hands out nothing is not checked further.
  if (result == nullptr) return;
  JsonNS::Value parsed;
  FUZZ_CHECK(JsonNS::Parse(result->GetResultText(), parsed), "a filter result that is no JSON");
  // Release must drop the count to zero, so the caller held the only reference and the result is
  // freed here.
  FUZZ_CHECK(result->Release() == 0, "a filter result with more than the caller's reference");
}

bool SameEntry(const HotKeyEntry& a, const HotKeyEntry& b) {
  return a.function == b.function && a.view == b.view && a.key == b.key && a.window == b.window;
}

}  // namespace

void PrepareRuleChecks() { RegisterMailFields(); }

void CheckCategoryRules(const std::string& text) {
  CategoryRuleStore store;
  store.ParseRules(text);
  std::set<std::string> categories;
  std::set<std::string> keys;
  // Categories and keys are taken before CompileRules, which must leave pendingRules empty.
  for (const auto& entry : store.pendingRules()) {
    categories.insert(entry.first);
    for (const auto& keyAndPattern : entry.second) keys.insert(keyAndPattern.first);
  }
  store.CompileRules();
  FUZZ_CHECK(store.pendingRules().empty(), "pending rules left after compiling");
  for (const auto& entry : store.rulesByDomain()) {
    FUZZ_CHECK(keys.count(entry.first) == 1, "a domain key that is in no rule");
    for (const CategoryRule& rule : entry.second) {
      FUZZ_CHECK(categories.count(rule.category) == 1, "a compiled rule of no category of the text");
    }
  }
  int tried = 0;
  for (const std::string& key : keys) {
    // At most four keys are tried, the smallest in std::set order.
    if (++tried > 4) break;
    std::string category;
    // A key k is matched as the address someone@k; a miss must leave category empty.
    if (store.MatchCategory("someone@" + key, category)) {
      FUZZ_CHECK(categories.count(category) == 1, "a match names no category of the text");
    } else {
      FUZZ_CHECK(category.empty(), "a miss left a category");
    }
  }
}

void CheckFilterRules(const std::string& text) {
  COpActionManager manager;
  manager.LoadRules(text);
  const std::vector<FilterRule>& rules = manager.rules();
  for (size_t i = 0; i < rules.size(); ++i) {
    FUZZ_CHECK(rules[i].condition != nullptr, "a rule without a condition");
    // Equal priorities may follow each other; only a drop aborts.
    FUZZ_CHECK(i == 0 || rules[i - 1].priority <= rules[i].priority, "rules out of priority order");
    JsonNS::Value tree;
    FUZZ_CHECK(JsonNS::Parse(JsonNS::Dump(rules[i].condition->ToJson()), tree),
               "a condition tree that is no JSON");
  }
  FakeMail mail;
  CheckFilterResult(manager, &mail);
  // A null mail goes through the same path; any result it hands out is checked the same way.
  CheckFilterResult(manager, nullptr);
}

void CheckHotKeyTable(const std::string& text) {
  const HotKeyEntryKey sentinel{"fuzz.sentinel", "main"};
  HotKeyTable table;
  table[sentinel] = HotKeyEntry{"fuzz.sentinel", "view", "CTRL+Q", "main"};
  ParseHotKeyTable(text, table);
  JsonNS::Value parsed;
  // For an empty or unparseable text the table must still hold just the sentinel; a text that
  // parses is not checked here.
  if (text.empty() || !JsonNS::Parse(text, parsed)) {
    FUZZ_CHECK(table.size() == 1 && table.count(sentinel) == 1, "an unreadable text changed the table");
  }

  const std::string written = HotKeyTableToJson(table);
  HotKeyTable again;
  ParseHotKeyTable(written, again);
  // Equal sizes plus every entry of table found alike in again mean the two tables match.
  FUZZ_CHECK(again.size() == table.size(), "the written table reads back with another size");
  for (const auto& item : table) {
    const auto found = again.find(item.first);
    FUZZ_CHECK(found != again.end() && SameEntry(found->second, item.second),
               "the written table reads back otherwise");
  }
}

}  // namespace fuzz
