#include "plugins/category/category_rule_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CategoryRuleStore Load(const std::string& text) {
  CategoryRuleStore store;
  store.ParseRules(text);
  store.CompileRules();
  return store;
}

struct MatchCase {
  const char* name;
  std::string rules;
  std::string address;
  const char* expected;  // null for a miss
};

TEST(CategoryRules, CategorizeAddresses) {
  const std::string ex = R"([{"cate": "c", "reg": [["^a", "ex.com"]]}])";
  const MatchCase cases[] = {
      {"plain match", ex, "a@ex.com", "c"},
      {"pattern sees the local part", ex, "b@ex.com", nullptr},
      {"no at sign", R"([{"cate": "c", "reg": [["", ""]]}])", "aex.com", nullptr},
      {"last at sign splits", R"([{"cate": "c", "reg": [["", "ex.com"]]}])", "a@ex.com@other", nullptr},
      {"key is a substring of the domain", ex, "a@mail.ex.community", "c"},
      {"key outside the domain", ex, "ex.com@other.org", nullptr},
      {"domain lower-cased for keys", R"([{"cate": "c", "reg": [["(?i)EX", "ex.com"]]}])", "a@EX.COM", "c"},
      {"patterns see capitals unchanged", R"([{"cate": "c", "reg": [["ex\\.com", "ex.com"]]}])", "a@EX.COM",
       nullptr},
      {"patterns are case-sensitive", R"([{"cate": "c", "reg": [["^A", ""]]}])", "a@x", nullptr},
      {"key with a capital never matches", R"([{"cate": "c", "reg": [["", "Ex.com"]]}])", "a@EX.COM",
       nullptr},
      {"empty domain: only the empty key",
       R"([{"cate": "k", "reg": [["", "x"]]}, {"cate": "e", "reg": [["", ""]]}])", "a@", "e"},
      {"empty domain without an empty key", ex, "a@", nullptr},
      {"non-string pattern is empty and matches all", R"([{"cate": "c", "reg": [[5, "ex.com"]]}])",
       "zz@ex.com", "c"},
      {"non-string key is the empty key", R"([{"cate": "c", "reg": [["^a", 5]]}])", "a@anything", "c"},
      {"extra elements ignored", R"([{"cate": "c", "reg": [["^a", "ex.com", "zz", 1]]}])", "a@ex.com", "c"},
      {"short or non-array items skipped",
       R"([{"cate": "c", "reg": [["^a"], "^a", {"0": "^a", "1": ""}, []]}])", "a@ex.com", nullptr},
      {"non-string category is the empty name", R"([{"cate": 5, "reg": [["", ""]]}])", "a@x", ""},
      {"element without reg", R"([{"cate": "c"}, {"cate": "d", "reg": "^a"}])", "a@x", nullptr},
      {"element that is no object", R"(["c", [["", ""]]])", "a@x", nullptr},
      {"root that is no array", R"({"cate": "c", "reg": [["", ""]]})", "a@x", nullptr},
      {"broken JSON", R"([{"cate": "c", "reg": [["", ""]]},])", "a@x", nullptr},
      {"comment is broken JSON", "[/* c */]", "a@x", nullptr},
      {"empty text", "", "a@x", nullptr},
      {"bad pattern dropped, the rest kept", R"([{"cate": "c", "reg": [["(open", ""], ["^a", ""]]}])", "a@x",
       "c"},
      {"bad pattern alone", R"([{"cate": "c", "reg": [["[z-a]", ""]]}])", "a@x", nullptr},
      {"keys tried in ascending order",
       R"([{"cate": "b", "reg": [["", "b.com"]]}, {"cate": "a", "reg": [["", "ab"]]}])", "x@ab.com", "a"},
      {"first pattern of a category wins over a later one of the same key",
       R"([{"cate": "c", "reg": [["^nomatch", "ex"], ["^a", "ex"]]}])", "a@ex", "c"},
  };
  for (const MatchCase& c : cases) {
    const CategoryRuleStore store = Load(c.rules);
    std::string category = "stale";
    const bool matched = store.MatchCategory(c.address, category);
    EXPECT_EQ(matched, c.expected != nullptr) << c.name;
    EXPECT_EQ(category, c.expected ? c.expected : "") << c.name;
  }
}

TEST(CategoryRules, CategoriesOfOneTextFollowTheHashMapOrder) {
  // Ten categories under one key, each matching every address: the winner and the order of the list are
  // those of the category map, not of the text.
  std::string text = "[";
  CategoryRuleStore::PendingMap expectedOrder;
  std::vector<std::string> textOrder;
  for (int i = 0; i < 10; ++i) {
    const std::string name = "category" + std::to_string(i);
    text += (i ? ", " : "") + std::string(R"({"cate": ")") + name + R"(", "reg": [["", "k"]]})";
    expectedOrder[name];
    textOrder.push_back(name);
  }
  text += "]";

  std::vector<std::string> hashOrder;
  for (const auto& entry : expectedOrder) hashOrder.push_back(entry.first);
  ASSERT_NE(hashOrder, textOrder) << "pick names whose hash order differs from the text";

  const CategoryRuleStore store = Load(text);
  std::vector<std::string> compiled;
  for (const CategoryRule& rule : store.rulesByDomain().at("k")) compiled.push_back(rule.category);
  EXPECT_EQ(compiled, hashOrder);
  std::string category;
  EXPECT_TRUE(store.MatchCategory("a@k", category));
  EXPECT_EQ(category, hashOrder.front());
}

TEST(CategoryRules, LoadingAgainAppendsAndKeepsEarlierRulesFirst) {
  CategoryRuleStore store;
  const std::string first = R"([{"cate": "one", "reg": [["^a", "ex"], ["^b", ""]]}, {"cate": "x"}])";
  store.ParseRules(first);
  store.CompileRules();
  EXPECT_TRUE(store.pendingRules().empty()) << "pending rules are emptied after compiling";
  store.ParseRules(first);
  store.CompileRules();
  EXPECT_EQ(store.rulesByDomain().at("ex").size(), 2u);
  EXPECT_EQ(store.rulesByDomain().at("").size(), 2u);

  store.ParseRules(R"([{"cate": "two", "reg": [["^a", "ex"]]}])");
  store.CompileRules();
  std::string category;
  EXPECT_TRUE(store.MatchCategory("a@ex", category));
  EXPECT_EQ(category, "one") << "rules of an earlier load are tried first";
  EXPECT_EQ(store.rulesByDomain().at("ex").back().category, "two");
}

TEST(CategoryRules, ExpressionThatCannotRunIsAMiss) {
  // Catastrophic backtracking: Boost.Regex gives up with an exception, which must end as a miss.
  const CategoryRuleStore store = Load(R"([{"cate": "c", "reg": [["(a*)*(b)*c", ""]]}])");
  std::string category = "stale";
  EXPECT_FALSE(store.MatchCategory(std::string(40, 'a') + "@x", category));
  EXPECT_EQ(category, "");
}

}  // namespace
