// Brantel.dll as the host sees it: registration, rule sets, filtering and the result objects.
#include "plugins/filter/tests/brantel_host_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/common/tests/counted_from_zero.h"

namespace {

using Fields = std::map<std::string, std::string>;

class BrantelPluginTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_NE(nullptr, LoadBrantel()); }
};

// Rule texts for the tables: a rule object, a leaf item, a node and an item holding a nested node.
std::string Rule(const std::string& condition, const std::string& result, const std::string& extra = "") {
  // Builds one rule object by plain concatenation. The `extra` text is placed after the result and
  // before the closing brace, so it must start with a comma. For example, Rule("{}", "1", R"(,
  // "priority": 2)") gives {"condition": {}, "filterResult": 1, "priority": 2}.
  return R"({"condition": )" + condition + R"(, "filterResult": )" + result + extra + "}";
}
std::string Leaf(const std::string& left, const std::string& op, const std::string& right) {
  // Field, operator and value go into the JSON unescaped, so a quote or backslash in any of them
  // would break the rule text.
  return R"({"item": {"left": ")" + left + R"(", "op": ")" + op + R"(", "right": ")" + right + R"("}})";
}
std::string Node(const std::string& join, const std::vector<std::string>& items) {
  // Items are joined with ", " and no separator before the first. Node("or", {}) gives {"join":
  // "or", "items": []}, which the tests use as a node that never matches.
  std::string text = R"({"join": ")" + join + R"(", "items": [)";
  for (size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + items[i];
  return text + "]}";
}
// Makes an item whose "condition" key holds a whole node, so nodes can sit inside other nodes.
std::string Nested(const std::string& node) { return R"({"condition": )" + node + "}"; }

// A result for comparisons and failure messages; result texts are JSON, so the marker cannot be one.
std::string Describe(const std::optional<std::string>& result) { return result ? *result : "(no match)"; }

// NestedArrays(2) gives "[[]]". The table cases with 199 and 200 levels sit on either side of the
// parser's nesting limit.
std::string NestedArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The plug-in id must be registered exactly once, and the factory the host finds must make a
// usable object.
TEST_F(BrantelPluginTest, RegistersOnceAndMakesObjectsWithCountZero) {
  EXPECT_EQ(1, OskenarRegistrationCount(kFilterPluginId));
  const OskenarPluginFactory factory = OskenarFindFactory(kFilterPluginId);
  ASSERT_NE(nullptr, factory);
  IMiniComBase* object = factory();
  ASSERT_NE(nullptr, object);
  ExpectCountedFromZero(object);
}

// One mail shared by every case. Each case builds its own plug-in and its own host mail from these
// fields.
TEST_F(BrantelPluginTest, RulesDecideTheResultOfEachMail) {
  const Fields mail = {{"fromAddress", "Alice <alice@corp.com>"},
                       {"toAddress", "bob@corp.com, carol@home.org"},
                       {"ccAddress", "dave@corp.com"},
                       {"subject", "Quarterly Invoice"},
                       {"attachName", "invoice.PDF"}};
  // True for this mail because "include" folds ASCII case, so "invoice" is found in "Quarterly
  // Invoice".
  const std::string yes = Leaf("subject", "include", "invoice");
  // False for this mail because "equal" compares bytes exactly and "Quarterly Invoice" is not
  // "invoice". The table uses it as a leaf that never matches.
  const std::string no = Leaf("subject", "equal", "invoice");
  const struct {
    std::string rules;
    std::optional<std::string> expected;
  } cases[] = {
      // Texts that give no rules at all.
      {"", std::nullopt},
      {"[]", std::nullopt},
      {R"({"condition": {}})", std::nullopt},
      {"not json", std::nullopt},
      {"[{}] trailing", std::nullopt},
      {"[{},]", std::nullopt},
      {"// comment\n[{}]", std::nullopt},
      {"[{\"filterResult\": " + NestedArrays(200) + "}]", std::nullopt},  // nested past 200 levels
      {"[{\"filterResult\": " + NestedArrays(199) + "}]", NestedArrays(199)},
      // Whole rules.
      {"[{}]", std::string("null")},
      {"[5]", std::string("null")},
      {R"([null, {"filterResult": 1}])", std::string("null")},
      {R"([{"filterResult": 1, "filterResult": 2}])", std::string("2")},  // the last of repeated keys
      {"[" + Rule(Node("and", {yes}), "7") + "]", std::string("7")},
      {"[" + Rule(Node("and", {no}), "7") + "]", std::nullopt},
      {"[" + Rule(Node("and", {yes}), R"({"to": "x", "action": ["move", 2]})") + "]",
       std::string(R"({"action": ["move", 2], "to": "x"})")},
      {"[" + Rule(Node("and", {yes}), "null") + "]", std::string("null")},
      {R"([{"condition": "anything", "filterResult": "s"}])", std::string("\"s\"")},
      // Numbers read as strtod reads them: a huge exponent gives infinity (written null) or a zero of the
      // number's sign.
      {R"([{"filterResult": 1e2147483648}])", std::string("null")},
      {R"([{"filterResult": [-1e-99999999999, 0e99999999999]}])", std::string("[-0, 0]")},
      // Joins over several fields, nested.
      {"[" +
           Rule(Node("and", {yes, Leaf("fromAddress", "include", "ALICE@corp.com"),
                             Leaf("attachName", "include", ".pdf")}),
                "1") +
           "]",
       std::string("1")},
      {"[" + Rule(Node("or", {no, Leaf("ccAddress", "include", "x@y; dave@corp.com")}), "2") + "]",
       std::string("2")},
      {"[" + Rule(Node("not", {no}), "3") + "]", std::string("3")},
      {"[" + Rule(Node("and", {Nested(Node("or", {no, Nested(Node("not", {no}))})), yes}), "4") + "]",
       std::string("4")},
      {"[" + Rule(Node("and", {Leaf("toAddress", "exclude", "bob@corp.com; carol@home.org")}), "5") + "]",
       std::nullopt},
      {"[" + Rule(Node("and", {Leaf("toAddress", "exclude", "bob@corp.com; eve@home.org")}), "5") + "]",
       std::string("5")},
      {"[" +
           Rule(Node("and", {Leaf("subject", "less", "Quarterly Invoice"),
                             Leaf("subject", "more", "Quarterly Invoice")}),
                "6") +
           "]",
       std::string("6")},
      {"[" + Rule(Node("and", {Leaf("Subject", "true", ""), no}), "8") + "]", std::nullopt},
      // Priorities: lower first, equal keep text order, fractions cut, wrong kinds read as 0.
      {"[" + Rule("{}", "\"five\"", R"(, "priority": 5)") + "," +
           Rule("{}", "\"minus\"", R"(, "priority": -1)") + "]",
       std::string("\"minus\"")},
      {"[" + Rule("{}", "\"first\"", R"(, "priority": 3)") + "," +
           Rule("{}", "\"second\"", R"(, "priority": 3)") + "]",
       std::string("\"first\"")},
      {"[" + Rule("{}", "\"frac\"", R"(, "priority": 2.9)") + "," +
           Rule("{}", "\"two\"", R"(, "priority": 2)") + "]",
       std::string("\"frac\"")},
      {"[" + Rule("{}", "\"text\"", R"(, "priority": "-9")") + "," +
           Rule("{}", "\"zero\"", R"(, "priority": 0)") + "]",
       std::string("\"text\"")},
      // Priorities beyond the 32-bit range saturate toward their sign.
      {"[" + Rule("{}", "\"huge\"", R"(, "priority": 1e300)") + "," + Rule("{}", "\"zero\"") + "]",
       std::string("\"zero\"")},
      {"[" + Rule("{}", "\"zero\"") + "," + Rule("{}", "\"tiny\"", R"(, "priority": -1e300)") + "]",
       std::string("\"tiny\"")},
      {"[" + Rule(Node("and", {no}), "\"miss\"", R"(, "priority": -5)") + "," +
           Rule("{}", "\"hit\"", R"(, "priority": 9)") + "]",
       std::string("\"hit\"")},
      // Wrong kinds everywhere: defaults, never a crash.
      {R"([{"name": 1, "priority": {}, "condition": {"join": [], "items": 3}, "filterResult": true}])",
       std::string("true")},
      {R"([{"condition": {"join": "or", "items": [{"item": "subject"}, {"item": {"left": 5}}]}}])",
       std::nullopt},
  };
  // A fresh plug-in per case keeps one case's rules from affecting the next.
  for (const auto& c : cases) {
    HostFilterPlugin plugin;
    ASSERT_TRUE(plugin.valid());
    plugin.SetRules(c.rules.c_str());
    HostMail host(mail, 0);
    // Both sides go through Describe, so a missed match and a wrong text both show up as a string
    // mismatch. The failure message holds at most 300 characters of the rules.
    EXPECT_EQ(Describe(c.expected), Describe(plugin.Match(host.get()))) << c.rules.substr(0, 300);
    // The plug-in may read the mail's fields but must make no other calls on the host mail.
    EXPECT_EQ(0, OskenarTestMailOtherCalls(host.get())) << "the mail is borrowed, never counted";
  }
}

// Sorting by priority must keep text order among equal priorities. The counts sit on both sides of
// 16 and 32 and go up to 100.
TEST_F(BrantelPluginTest, EqualPrioritiesKeepTextOrderInLongRuleSets) {
  for (int count : {2, 16, 17, 32, 33, 100}) {
    std::string rules = "[";
    for (int i = 0; i < count; ++i) {
      rules += (i ? "," : "") + Rule("{}", std::to_string(i), R"(, "priority": 1)");
    }
    // A priority 0 rule, sorted ahead of all the others, that never matches an empty mail. The
    // walk must pass over it, and the first of the priority 1 rules, "0", must win.
    rules +=
        "," + Rule(Node("and", {Leaf("subject", "equal", "never")}), "\"low\"", R"(, "priority": 0)") + "]";
    HostFilterPlugin plugin;
    plugin.SetRules(rules.c_str());
    HostMail host;
    EXPECT_EQ("0", Describe(plugin.Match(host.get()))) << count << " rules";
  }
}

TEST_F(BrantelPluginTest, NoMatchLeavesTheCallersPointerAlone) {
  HostFilterPlugin plugin;
  HostMail host;
  // A pointer value that is never dereferenced. It only shows whether Filter wrote to the out
  // parameter.
  void* const sentinel = reinterpret_cast<void*>(static_cast<uintptr_t>(0x5a5a5a50));
  void* result = sentinel;
  // With no rules loaded, Filter must return without writing.
  plugin.Filter(host.get(), &result);  // before any SetRules
  EXPECT_EQ(sentinel, result);
  // A null rules text leaves no rules, as an invalid text does.
  plugin.SetRules(nullptr);
  plugin.Filter(host.get(), &result);
  EXPECT_EQ(sentinel, result);
  // An "or" node with no items is false, so the only rule never matches.
  plugin.SetRules(("[" + Rule(Node("or", {}), "1") + "]").c_str());
  plugin.Filter(host.get(), &result);
  EXPECT_EQ(sentinel, result);
  // A match overwrites the value without releasing it (it is no object at all here).
  plugin.SetRules("[{}]");
  plugin.Filter(host.get(), &result);
  ASSERT_NE(sentinel, result);
  EXPECT_EQ("null", ResultText(result));
  // The release count reaching 0 shows the result object came back holding one reference, which
  // the caller owns.
  EXPECT_EQ(0, SlotRelease(result));
  // Nowhere to store a result: nothing happens.
  plugin.Filter(host.get(), nullptr);
  // The two reserved slots must be callable without effect or crash.
  plugin.Reserved1();
  plugin.Reserved2();
}

TEST_F(BrantelPluginTest, ResultsOutliveLaterRuleSetsAndThePlugin) {
  void* result = nullptr;
  {
    HostFilterPlugin plugin;
    plugin.SetRules(R"([{"filterResult": {"folder": "Bills"}}])");
    HostMail host;
    plugin.Filter(host.get(), &result);
    ASSERT_NE(nullptr, result);
    // The text pointer is kept so the next line can check that the object returns the same buffer
    // every time.
    const char* first = CallSlot<const char*>(result, 4);
    EXPECT_EQ(first, CallSlot<const char*>(result, 4)) << "the same text on every call";
    // Loading an invalid text replaces the earlier rule set with no rules, not with the old ones.
    plugin.SetRules("not json");
    void* none = nullptr;
    plugin.Filter(host.get(), &none);
    EXPECT_EQ(nullptr, none) << "an invalid text removes the earlier rules";
  }
  // The result object is read after the plug-in is destroyed, so it must own its text and not
  // point into the rule set.
  EXPECT_EQ(R"({"folder": "Bills"})", ResultText(result));
  // One reference from Filter plus this AddRef gives 2. Two releases bring it back to 0.
  EXPECT_EQ(2, SlotAddRef(result));
  EXPECT_EQ(1, SlotRelease(result));
  EXPECT_EQ(0, SlotRelease(result));
}

// Rules run in priority order, and the walk ends at the first match.
TEST_F(BrantelPluginTest, FirstMatchStopsTheWalk) {
  HostFilterPlugin plugin;
  plugin.SetRules(("[" + Rule("{}", "1", R"(, "priority": 1)") + "," +
                   Rule(Node("and", {Leaf("subject", "include", "x")}), "2", R"(, "priority": 2)") + "]")
                      .c_str());
  // The subject would make the second rule match, so only the walk order decides the result.
  HostMail host(Fields{{"subject", "x"}}, 0);
  EXPECT_EQ("1", Describe(plugin.Match(host.get())));
  // The priority 1 rule has an empty condition and matches first. Zero text calls prove the
  // priority 2 leaf on "subject" was never evaluated.
  EXPECT_EQ(0, OskenarTestMailTextCalls(host.get()));
}

// With a null mail, text leaves see an empty string: "equal" to "" and the "false" operator match,
// "include x" does not. Time leaves never match.
TEST_F(BrantelPluginTest, WithoutAMailTextLeavesSeeEmptyTextAndTimeLeavesFail) {
  const struct {
    std::string leaf;
    bool matches;
  } cases[] = {
      {Leaf("subject", "equal", ""), true},        {Leaf("subject", "false", "x"), true},
      {Leaf("subject", "include", "x"), false},    {Leaf("time", "true", "2024-01-01"), false},
      {Leaf("time", "less", "2024-01-01"), false},
  };
  for (const auto& c : cases) {
    HostFilterPlugin plugin;
    plugin.SetRules(("[" + Rule(Node("and", {c.leaf}), "1") + "]").c_str());
    // Passing nullptr as the mail reaches the plug-in's Filter directly.
    EXPECT_EQ(c.matches, plugin.Match(nullptr).has_value()) << c.leaf;
  }
}

}  // namespace
