/*
 * Tests the rule store through ParseRules and CompileRules. A table of rule texts and addresses
 * pins lenient parsing, domain-key matching and pattern matching. Further tests pin the order in
 * which the categories of one text are tried, which follows the category map's bucket order under
 * the 32-bit hash. Helpers build catch-all texts and list the categories under a key, and the last
 * tests cover repeated loads and an expression that cannot finish.
 */
#include "plugins/category/category_rule_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Returned by move, since the category map inside the store cannot be copied.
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
  // In "key outside the domain" the domain after the last @ is other.org, which lacks ex.com, so
  // the rule is never tried although the local part holds it. In "keys tried in ascending order"
  // the domain ab.com holds both keys, and "ab" sorts before "b.com", so category a wins though b
  // comes first in the text.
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
    // Seeded with a stale value so every path, a miss included, must be seen to overwrite it.
    std::string category = "stale";
    const bool matched = store.MatchCategory(c.address, category);
    EXPECT_EQ(matched, c.expected != nullptr) << c.name;
    // The non-string category row matches with the empty name, and the first check tells that
    // apart from a miss, which also leaves the empty string.
    EXPECT_EQ(category, c.expected ? c.expected : "") << c.name;
  }
}

// A rules text whose categories each match every address under the key "k".
std::string CatchAllRules(const std::vector<std::string>& categories, const std::string& key = "k") {
  std::string text = "[";
  for (const std::string& name : categories) {
    // For {"a", "b"} this gives [{"cate": "a", "reg": [["", "k"]]}, {"cate": "b", "reg": [["",
    // "k"]]}]. Once an entry follows "[", the size passes 1 and each later entry gets a comma, and
    // the empty pattern matches any address.
    text += (text.size() > 1 ? ", " : "") + std::string(R"({"cate": ")") + name + R"(", "reg": [["", ")" +
            key + R"("]]})";
  }
  return text + "]";
}

std::vector<std::string> CategoriesUnder(const CategoryRuleStore& store, const std::string& key) {
  std::vector<std::string> categories;
  // at throws when no rule was filed under the key, which fails the test.
  for (const CategoryRule& rule : store.rulesByDomain().at(key)) categories.push_back(rule.category);
  return categories;
}

const std::vector<std::string> kSeventeenNames = {
    "news",    "work",   "family", "friends", "shopping", "travel", "bills", "social", "promotions",
    "updates", "forums", "spam",   "school",  "health",   "bank",   "sport", "music"};

std::vector<std::string> WithGames(std::vector<std::string> names) {
  names.push_back("games");
  return names;
}

TEST(CategoryRules, CategoriesOfOneTextAreTriedInTheCategoryMapOrder) {
  // Release-target buckets: hash mod 17 puts "work", "forums" and "café" in bucket 5 and "news" in 2.
  // A name whose bucket is empty goes to the front of the list, any other to the front of its bucket's
  // group; the 18th name grows the map to 29 buckets.
  const struct {
    const char* name;
    std::vector<std::string> textOrder;
    std::vector<std::string> tried;
  } cases[] = {
      {"two names: the later first", {"news", "work"}, {"work", "news"}},
      {"two names swapped", {"work", "news"}, {"news", "work"}},
      {"a name sharing a bucket goes to the front of its group",
       {"work", "news", "forums"},
       {"news", "forums", "work"}},
      {"bytes from 0x80 up hash sign-extended",
       {"work", "news", "caf\xc3\xa9"},
       {"news", "caf\xc3\xa9", "work"}},
      {"a name repeated in a later element keeps its place and gathers both rules",
       {"work", "news", "work", "forums"},
       {"news", "forums", "work", "work"}},
      {"17 names in 17 buckets",
       kSeventeenNames,
       {"music", "sport", "bank", "health", "school", "spam", "promotions", "social", "bills", "updates",
        "travel", "shopping", "friends", "family", "forums", "work", "news"}},
      {"the 18th name rehashes to 29 buckets",
       WithGames(kSeventeenNames),
       {"music", "games", "sport", "bank", "health", "school", "family", "spam", "promotions", "social",
        "bills", "updates", "work", "travel", "shopping", "friends", "news", "forums"}},
  };
  // In the third row "work" goes to the empty bucket 5 and "news" to the empty bucket 2 at the
  // front, giving news, work. "forums" shares bucket 5, so it goes before "work", the front of
  // that group, giving news, forums, work.
  for (const auto& c : cases) {
    const CategoryRuleStore store = Load(CatchAllRules(c.textOrder));
    // CompileRules appends category by category, so the rules under k follow the map's order. A
    // repeated name, such as "work" in the fifth row, keeps one place and yields its two rules
    // back to back.
    EXPECT_EQ(CategoriesUnder(store, "k"), c.tried) << c.name;
    std::string category;
    EXPECT_TRUE(store.MatchCategory("a@k", category)) << c.name;
    EXPECT_EQ(category, c.tried.front()) << c.name;
  }
}

TEST(CategoryRules, ALaterLoadKeepsTheGrownBucketCount) {
  // After 18 categories the map has 29 buckets, where "news" and "forums" share one and "work" does not.
  CategoryRuleStore store;
  store.ParseRules(CatchAllRules(WithGames(kSeventeenNames)));
  store.CompileRules();
  store.ParseRules(CatchAllRules({"work", "news", "forums"}, "later"));
  store.CompileRules();
  // clear() kept 29 buckets. "work" goes in first, "news" goes to its own empty bucket at the
  // front, and "forums" goes before "news" in their shared bucket, whereas 17 buckets give news,
  // forums, work.
  EXPECT_EQ(CategoriesUnder(store, "later"), (std::vector<std::string>{"forums", "news", "work"}));
}

TEST(CategoryRules, LoadingAgainAppendsAndKeepsEarlierRulesFirst) {
  CategoryRuleStore store;
  // The element without reg files its category with no patterns, so it adds no rule.
  const std::string first = R"([{"cate": "one", "reg": [["^a", "ex"], ["^b", ""]]}, {"cate": "x"}])";
  store.ParseRules(first);
  store.CompileRules();
  EXPECT_TRUE(store.pendingRules().empty()) << "pending rules are emptied after compiling";
  store.ParseRules(first);
  store.CompileRules();
  // Nothing removes duplicates, so two loads of the same text file each rule twice.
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
  // Forty a's with no b or c give the nested stars a great many ways to split the run before the
  // search can fail.
  EXPECT_FALSE(store.MatchCategory(std::string(40, 'a') + "@x", category));
  EXPECT_EQ(category, "");
}

}  // namespace
