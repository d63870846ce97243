// Leaves over mail fields: operator names, text comparison, address lists and the leaf factory.
#include "plugins/filter/op_item_factory.h"
#include "plugins/filter/operator_table.h"
#include "plugins/filter/tests/fake_mail.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

namespace {

class FieldOperatorsTest : public ::testing::Test {
 protected:
  // Leaves for the mail fields need their creators registered before CreateItem is called.
  static void SetUpTestSuite() { RegisterMailFields(); }
};

// Operator names must match exactly. Case changes, trailing spaces and unknown words all give
// kOpEqual.
TEST_F(FieldOperatorsTest, OperatorNamesAreExactAndUnknownMeansEqual) {
  const struct {
    const char* text;
    int code;
  } cases[] = {
      {"equal", kOpEqual},     {"more", kOpMore},  {"less", kOpLess},      {"include", kOpInclude},
      {"exclude", kOpExclude}, {"true", kOpTrue},  {"false", kOpFalse},    {"", kOpEqual},
      {"Include", kOpEqual},   {"TRUE", kOpEqual}, {"include ", kOpEqual}, {"contains", kOpEqual},
  };
  for (const auto& c : cases) EXPECT_EQ(c.code, OperatorCode(c.text)) << "'" << c.text << "'";
  // Every code from kOpEqual to kOpFalse must name itself through OperatorName and read back
  // unchanged. The loop relies on these codes being consecutive.
  for (int code = kOpEqual; code <= kOpFalse; ++code) EXPECT_EQ(code, OperatorCode(OperatorName(code)));
}

// "more" and "less" both hold for equal texts. Bytes compare as unsigned, a shorter prefix is
// smaller, and "include"/"exclude" fold only ASCII letters.
TEST_F(FieldOperatorsTest, CompareTextFollowsTheOperatorTable) {
  const struct {
    const char* mail;
    const char* rule;
    int op;
    bool expected;
  } cases[] = {
      {"Hello", "Hello", kOpEqual, true},
      {"Hello", "hello", kOpEqual, false},
      {"Hello", "Hell", kOpEqual, false},
      {"abc", "abc", kOpMore, true},
      {"abc", "abc", kOpLess, true},
      {"abd", "abc", kOpMore, true},
      {"abd", "abc", kOpLess, false},
      {"ab", "abc", kOpMore, false},  // the shorter text is the smaller
      {"ab", "abc", kOpLess, true},
      {"\xe9", "z", kOpMore, true},  // bytes compare as unsigned values
      {"\xe9", "z", kOpLess, false},
      {"Hello World", "o WORLD", kOpInclude, true},
      {"Hello World", "o WORLD", kOpExclude, false},
      {"Hello", "", kOpInclude, true},
      {"", "", kOpInclude, true},
      {"abc", "abcd", kOpInclude, false},
      {"abc", "abcd", kOpExclude, true},
      {"caf\xc3\xa9", "CAF\xc3\x89", kOpInclude, false},  // only ASCII letters fold
      {"", "anything", kOpTrue, true},
      {"", "anything", kOpFalse, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, CompareText(c.mail, c.rule, c.op))
        << "'" << c.mail << "' " << OperatorName(c.op) << " '" << c.rule << "'";
  }
}

// Only the address fields split the rule value on ";" for "include" and "exclude". Each part is
// trimmed and empty parts are dropped, so a value with no address never matches either operator.
TEST_F(FieldOperatorsTest, TextLeavesAnswerForMailsAndAddressLists) {
  const struct {
    const char* left;
    const char* op;
    const char* right;
    const char* mailText;  // null: the field is missing and the host answers null
    bool expected;
  } cases[] = {
      {"subject", "equal", "Invoice", "Invoice", true},
      {"subject", "equal", "Invoice", "invoice", false},
      {"subject", "include", "VOICE", "Your invoice", true},
      {"subject", "", "Invoice", "Invoice", true},        // no operator means "equal"
      {"subject", "Include", "voice", "Invoice", false},  // an operator with capitals is "equal"
      {"subject", "more", "b", "b", true},
      {"subject", "less", "b", "b", true},
      {"subject", "include", "", "anything", true},
      {"attachName", "include", "", "a.pdf", true},
      {"subject", "equal", "", nullptr, true},  // a null host text reads as empty
      {"subject", "false", "x", "y", true},
      {"toAddress", "include", "", "a@x.com", false},  // empty address list
      {"toAddress", "exclude", "", "a@x.com", false},
      {"ccAddress", "include", " ; ;; ", "a@x.com", false},
      {"ccAddress", "exclude", " ; ;; ", "a@x.com", false},
      {"ccAddress", "equal", " ; ;; ", " ; ;; ", true},  // not split for other operators
      {"toAddress", "exclude", "a@x.com; b@x.com", "a@x.com", true},
      {"toAddress", "exclude", "a@x.com; b@x.com", "a@x.com, b@x.com", false},
      {"toAddress", "include", " A@X.com ;\tc@y.org ", "a@x.com", true},
      {"toAddress", "include", "c@y.org;d@y.org", "a@x.com", false},
      {"fromAddress", "include", "boss@corp.com", "The Boss <BOSS@corp.com>", true},
      {"fromAddress", "equal", "a@x.com; b", "a@x.com; b", true},
      {"fromAddress", "equal", "a@x.com; b", "a@x.com", false},
      {"subject", "include", "a;b", "a", false},  // only address fields are split
  };
  for (const auto& c : cases) {
    // The arguments are field, value, operator, which is not the left/op/right order of the JSON
    // item.
    const auto leaf = COpItemFactory::GetInstance().CreateItem(c.left, c.right, c.op);
    ASSERT_TRUE(leaf) << c.left;
    std::map<std::string, std::string> fields;
    // A missing field is left out of the map, so FakeMail answers null for it.
    if (c.mailText != nullptr) fields[c.left] = c.mailText;
    FakeMail mail(fields);
    EXPECT_EQ(c.expected, leaf->Match(&mail)) << c.left << " " << c.op << " '" << c.right << "' on '"
                                              << (c.mailText ? c.mailText : "(null)") << "'";
    // Each evaluation reads the mail's field once, even when the rule value holds several
    // addresses.
    EXPECT_EQ(1, mail.textCalls) << "one host call per evaluation";
  }
}

// A null mail is read as an empty text. "exclude x" holds, while an address "include" on the empty
// text does not.
TEST_F(FieldOperatorsTest, TextLeavesWithoutMailSeeTheEmptyText) {
  const struct {
    const char* left;
    const char* op;
    const char* right;
    bool expected;
  } cases[] = {
      {"subject", "equal", "", true},        {"subject", "equal", "x", false},
      {"subject", "true", "x", true},        {"subject", "false", "x", true},
      {"subject", "exclude", "x", true},     {"toAddress", "include", "a@x", false},
      {"toAddress", "exclude", "a@x", true},
  };
  for (const auto& c : cases) {
    const auto leaf = COpItemFactory::GetInstance().CreateItem(c.left, c.right, c.op);
    ASSERT_TRUE(leaf);
    EXPECT_EQ(c.expected, leaf->Match(nullptr)) << c.left << " " << c.op << " '" << c.right << "'";
  }
}

// The factory knows six field names. Case changes, trailing spaces and unknown names all give no
// leaf.
TEST_F(FieldOperatorsTest, FactoryKnowsExactlyTheSixFieldNames) {
  COpItemFactory& factory = COpItemFactory::GetInstance();
  for (const char* name : {"fromAddress", "subject", "toAddress", "ccAddress", "attachName", "time"}) {
    EXPECT_TRUE(factory.CreateItem(name, "", "")) << name;
  }
  for (const char* name : {"Subject", "TIME", "", "body", "subject "}) {
    EXPECT_FALSE(factory.CreateItem(name, "", "")) << "'" << name << "'";
  }
}

// A leaf that remembers which creator made it.
class TaggedLeaf : public IBaseOp {
 public:
  explicit TaggedLeaf(int tag) : tag(tag) {}
  bool Match(IMailItem*) override { return true; }
  // Returns the tag so a test can see which creator made the leaf.
  JsonNS::Value ToJson() override { return tag; }
  int tag;
};

// The factory is one shared instance, so "testOnlyField" stays registered for any later test in
// the same run.
TEST_F(FieldOperatorsTest, LaterRegistrationReplacesTheCreator) {
  COpItemFactory& factory = COpItemFactory::GetInstance();
  factory.RegisterField("testOnlyField", [](const std::string&, const std::string&, const std::string&) {
    return boost::shared_ptr<IBaseOp>(boost::make_shared<TaggedLeaf>(1));
  });
  factory.RegisterField("testOnlyField", [](const std::string&, const std::string&, const std::string&) {
    return boost::shared_ptr<IBaseOp>(boost::make_shared<TaggedLeaf>(2));
  });
  const auto leaf = factory.CreateItem("testOnlyField", "", "");
  ASSERT_TRUE(leaf);
  // The second creator replaced the first under the same name, so the leaf carries tag 2.
  EXPECT_EQ(2, leaf->ToJson().as_int64());
}

TEST_F(FieldOperatorsTest, LeafRendersItsFieldOperatorAndValue) {
  // An unknown operator renders as "equal", and the address value is kept verbatim, unsplit and
  // untrimmed.
  const auto text = COpItemFactory::GetInstance().CreateItem("toAddress", " a ; b ", "bogus");
  EXPECT_EQ("{\"left\": \"toAddress\", \"op\": \"equal\", \"right\": \" a ; b \"}",
            JsonNS::Dump(text->ToJson()));
  const auto time = COpItemFactory::GetInstance().CreateItem("time", "2024-01-02", "less");
  EXPECT_EQ("{\"left\": \"time\", \"op\": \"less\", \"right\": \"2024-01-02\"}",
            JsonNS::Dump(time->ToJson()));
}

}  // namespace
