// Condition trees built from node objects: joins, nesting, skipped items and dropped leaves.
#include "plugins/filter/condition_item.h"
#include "plugins/filter/op_item_factory.h"
#include "plugins/filter/tests/fake_mail.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <string>

namespace {

class ConditionTreeTest : public ::testing::Test {
 protected:
  // Runs once before the suite so that BuildCondition can make leaves for the mail field names.
  static void SetUpTestSuite() { RegisterMailFields(); }

  // Uses EXPECT rather than ASSERT so a parse failure is reported with the text and the parser's
  // error. The test then goes on with whatever value the parser left.
  static JsonNS::Value ParseOrFail(const std::string& text) {
    JsonNS::Value value;
    std::string error;
    EXPECT_TRUE(JsonNS::Parse(text, value, &error)) << text << ": " << error;
    return value;
  }
};

// Leaves that are always true, always false, or dropped (unknown field).
const char kTrueLeaf[] = R"({"item": {"left": "subject", "op": "true"}})";
// The test mail's subject is "hello", so this "equal" leaf is always false.
const char kFalseLeaf[] = R"({"item": {"left": "subject", "op": "equal", "right": "never"}})";
// Field names are exact, so "Subject" has no leaf creator and the leaf is dropped from its node.
const char kDroppedLeaf[] = R"({"item": {"left": "Subject", "op": "true"}})";

// Each case is a node text and whether it matches a mail whose subject is "hello".
TEST_F(ConditionTreeTest, JoinsAnswerAsTheirTableSays) {
  const std::string t = kTrueLeaf, f = kFalseLeaf, d = kDroppedLeaf;
  const struct {
    std::string node;
    bool expected;
  } cases[] = {
      {R"({"join": "and", "items": [)" + t + "," + t + "]}", true},
      {R"({"join": "and", "items": [)" + t + "," + f + "]}", false},
      {R"({"join": "or", "items": [)" + f + "," + t + "]}", true},
      {R"({"join": "or", "items": [)" + f + "," + f + "]}", false},
      {R"({"join": "not", "items": [)" + f + "]}", true},
      {R"({"join": "not", "items": [)" + t + "]}", false},
      {R"({"join": "not", "items": [)" + f + "," + f + "]}", false},  // two children: false
      {R"({"join": "not", "items": []})", false},
      {R"({"join": "or", "items": []})", false},
      {R"({"join": "and", "items": []})", true},
      {R"({})", true},
      {R"("not a node")", true},
      {R"([1, 2])", true},
      {R"(null)", true},
      {R"({"join": "OR", "items": [)" + f + "," + t + "]}", false},  // capitals mean "and"
      {R"({"join": "xor", "items": [)" + t + "]}", true},
      {R"({"join": 1, "items": [)" + f + "," + t + "]}", false},     // a non-string join means "and"
      {R"({"join": "or", "items": {"0": )" + t + "}}", false},       // "items" not an array: no children
      {R"({"join": "and", "items": [)" + d + "]}", true},            // the dropped leaf counts for nothing
      {R"({"join": "not", "items": [)" + d + "," + f + "]}", true},  // ... and "not" sees one child
      {R"({"join": "not", "items": [{"other": 1}]})", false},        // skipped item
      {R"({"join": "not", "items": [{"condition": null, "item": null}]})", false},
      {R"({"join": "not", "items": [5, "x", null]})", false},  // non-objects are skipped
      // A nested node wins over a leaf in the same item; a null nested node lets the leaf count.
      {R"({"join": "and", "items": [{"condition": {"join": "or"}, "item": {"left": "subject", "op": "true"}}]})",
       false},
      {R"({"join": "and", "items": [{"condition": null, "item": {"left": "subject", "right": "never"}}]})",
       false},
      {R"({"join": "or", "items": [{"condition": {"join": "not", "items": [)" + f + "]}}]}", true},
  };
  // A fresh mail per case, because FakeMail counts its calls.
  for (const auto& c : cases) {
    FakeMail mail(MailFields{{"subject", "hello"}});
    EXPECT_EQ(c.expected, BuildCondition(ParseOrFail(c.node))->Match(&mail)) << c.node;
  }
}

// Counts how often it is asked, answering a fixed value.
class CountingOp : public IBaseOp {
 public:
  // A leaf that ignores the mail and counts how often Match is called.
  explicit CountingOp(bool answer) : answer_(answer) {}
  bool Match(IMailItem*) override {
    ++calls;
    return answer_;
  }
  JsonNS::Value ToJson() override { return nullptr; }
  int calls = 0;

 private:
  bool answer_;
};

// The second child is asked only when the first has not decided the answer. A "not" node with two
// children is false without asking either.
TEST_F(ConditionTreeTest, EvaluationStopsAsSoonAsTheAnswerIsKnown) {
  const struct {
    int32_t join;
    bool first;
    int secondCalls;
  } cases[] = {
      {kJoinAnd, false, 0}, {kJoinAnd, true, 1}, {kJoinOr, true, 0},
      {kJoinOr, false, 1},  {kJoinNot, true, 0},  // two children: neither is asked
  };
  for (const auto& c : cases) {
    auto first = boost::make_shared<CountingOp>(c.first);
    auto second = boost::make_shared<CountingOp>(true);
    // The node is built directly with a join code, and AddChild keeps children in the order added.
    ConditionItem node(c.join);
    node.AddChild(first);
    node.AddChild(second);
    // A null mail is enough here because CountingOp never reads it.
    node.Match(nullptr);
    EXPECT_EQ(c.join == kJoinNot ? 0 : 1, first->calls) << "join " << c.join;
    EXPECT_EQ(c.secondCalls, second->calls) << "join " << c.join;
  }
}

TEST_F(ConditionTreeTest, MailPointerReachesLeavesUnchangedAtAnyDepth) {
  // 60 nested "not" nodes around one leaf: the depth stays within what the parser accepts.
  std::string node =
      R"({"join": "and", "items": [{"item": {"left": "subject", "op": "include", "right": "HELLO"}}]})";
  // Each pass wraps the node in one more "not". Sixty wraps are an even count, so the root answers
  // as the inner "and" node does.
  for (int i = 0; i < 60; ++i) node = R"({"join": "not", "items": [{"condition": )" + node + "}]}";
  const auto root = BuildCondition(ParseOrFail(node));
  FakeMail hello(MailFields{{"subject", "say hello"}});
  FakeMail other(MailFields{{"subject", "bye"}});
  // "HELLO" is found in "say hello" because "include" folds ASCII case.
  EXPECT_TRUE(root->Match(&hello));  // an even number of negations
  EXPECT_FALSE(root->Match(&other));
  // The single leaf reads the subject once, however deep it is nested.
  EXPECT_EQ(1, hello.textCalls);
}

// Only exact lowercase join names map to their codes. Any other text, empty included, maps to
// kJoinAnd.
TEST_F(ConditionTreeTest, JoinCodesAreExact) {
  const struct {
    const char* text;
    int32_t code;
  } cases[] = {{"and", kJoinAnd}, {"or", kJoinOr}, {"not", kJoinNot},
               {"Not", kJoinAnd}, {"", kJoinAnd},  {"nor", kJoinAnd}};
  for (const auto& c : cases) EXPECT_EQ(c.code, JoinCode(c.text)) << c.text;
}

// The result text is compact JSON with object keys sorted. For example, "zeta"/"alpha" come out as
// alpha first, and inner keys "b"/"a" come out as "a" first.
TEST_F(ConditionTreeTest, FilterResultTextIsCompactJsonInKeyOrder) {
  const struct {
    const char* value;
    const char* text;
  } cases[] = {
      {"null", "null"},
      {"7", "7"},
      {R"({"zeta": [1, "two"], "alpha": {"b": true, "a": null}})",
       R"({"alpha": {"a": null, "b": true}, "zeta": [1, "two"]})"},
      {R"("line\nbreak")", R"("line\nbreak")"},
  };
  for (const auto& c : cases) {
    auto root = BuildCondition(ParseOrFail("{}"));
    root->SetFilterResult(ParseOrFail(c.value));
    EXPECT_EQ(c.text, root->GetFilterResultText()) << c.value;
  }
  // A node whose result was never set renders its result as null.
  EXPECT_EQ("null", BuildCondition(ParseOrFail("{}"))->GetFilterResultText());
}

// A node's JSON has its name, result and children, but not its join. The leaf child renders as its
// own left/op/right object, and the empty nested node renders with a null result and no items.
TEST_F(ConditionTreeTest, NodeRendersNameResultAndChildrenButNoJoin) {
  const auto root = BuildCondition(ParseOrFail(
      R"({"join": "or", "items": [{"item": {"left": "subject", "op": "less", "right": "m"}}, {"condition": {}}]})"));
  root->SetFilterResult(ParseOrFail(R"({"folder": "x"})"));
  EXPECT_EQ(R"({"filterResult": {"folder": "x"}, "items": [{"left": "subject", "op": "less", "right": "m"}, )"
            R"({"filterResult": null, "items": [], "name": "condition"}], "name": "condition"})",
            JsonNS::Dump(root->ToJson()));
}

}  // namespace
