/*
 * Tests how CUpdateXmlConfig loads update descriptions from a byte buffer, and tests the XmlNS
 * serializer used for the local version file. Each loading test writes the document text, turns it
 * into bytes with Bytes, and checks LoadFromBuffer's result and the values read back through
 * getters and fields. The cases cover which documents fail, which load with empty values, how the
 * root element is found, depth and size limits, allowed characters, and how a second load into the
 * same object combines with the first. The serializer tests write a CLocalUpdateXmlConfig, parse
 * the text again and compare field by field.
 */
#include "updater/update_configs.h"

#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

// Copies the characters without any terminating NUL, as a downloaded body would arrive.
std::vector<char> Bytes(const std::string& text) { return std::vector<char>(text.begin(), text.end()); }

// Maps each attribute and element to its getter or field. &amp; comes back as a plain '&', and crc
// 4294967295, the largest 32-bit unsigned value, is read whole.
TEST(UpdateXmlConfig, ReadsEveryValueOfADescription) {
  CUpdateXmlConfig config;
  ASSERT_TRUE(config.LoadFromBuffer(
      Bytes("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<version ver=\"4.3\" next=\"http://h/4.4.xml\" milestone=\"m\">\n"
            "  <note>Fixes &amp; more</note>\n"
            "  <files base=\"b\">\n"
            "    <file name=\"p\" crc=\"4294967295\" uri=\"http://h/p1\" compress=\"-2\" check=\"7\"/>\n"
            "  </files>\n"
            "</version>\n")));
  EXPECT_EQ(config.GetVer(), "4.3");
  EXPECT_EQ(config.GetNext(), "http://h/4.4.xml");
  EXPECT_EQ(config.milestone, "m");
  EXPECT_EQ(config.GetNote(), "Fixes & more");
  EXPECT_EQ(config.files.base, "b");
  ASSERT_EQ(config.files.files.size(), 1u);
  const CFileInfoConfig& file = *config.files.files.front();
  EXPECT_EQ(file.name, "p");
  EXPECT_EQ(file.crc, 4294967295u);
  EXPECT_EQ(file.compress, -2);
  EXPECT_EQ(file.check, 7);
  EXPECT_EQ(config.GetUris(), (std::vector<std::string>{"http://h/p1"}));
}

// Numbers must be all digits and within range. Each of these fails: letters, a leading space, a
// trailing letter, crc one past 2^32 - 1, compress at 2^31 (one past the int maximum), and a
// fraction. An unclosed element and text that is not XML fail as well.
TEST(UpdateXmlConfig, DocumentsThatFailToLoad) {
  const char* cases[] = {
      "<version><files><file crc=\"abc\"/></files></version>",
      "<version><files><file crc=\" 5\"/></files></version>",
      "<version><files><file crc=\"5x\"/></files></version>",
      "<version><files><file crc=\"4294967296\"/></files></version>",
      "<version><files><file compress=\"2147483648\"/></files></version>",
      "<version><files><file check=\"1.5\"/></files></version>",
      "<version ver=\"1\">",
      "not xml at all",
  };
  for (const char* text : cases) {
    CUpdateXmlConfig config;
    EXPECT_FALSE(config.LoadFromBuffer(Bytes(text))) << text;
  }
}

// Each of these loads, but with empty or partial values. An empty buffer and another root read
// nothing. An empty crc is accepted, and a file without a uri still takes its place in GetUris as
// "". Only the first version element is read. The bytes of ver come back unchanged whatever
// encoding the declaration names.
TEST(UpdateXmlConfig, DocumentsThatLoadWithEmptyOrPartialValues) {
  struct Case {
    const char* text;
    const char* ver;
    std::vector<std::string> uris;
  };
  const Case cases[] = {
      {"", "", {}},
      {"<other ver=\"9\"><files><file uri=\"u\"/></files></other>", "", {}},
      {"<version ver=\"2\"><files><file crc=\"\" uri=\"u\"/></files></version>", "2", {"u"}},
      {"<version ver=\"2\"><files><file uri=\"a\"/><file name=\"x\"/><file uri=\"c\"/></files></version>",
       "2",
       {"a", "", "c"}},
      {"<version ver=\"1\"/><!-- second root ignored? -->", "1", {}},
      {"<other ver=\"9\"/><version ver=\"2\"><files><file uri=\"x\"/></files></version>"
       "<version ver=\"3\"><files><file uri=\"y\"/></files></version>",
       "2",
       {"x"}},
      {"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><version ver=\"\xC3\xA4\"/>", "\xC3\xA4", {}},
  };
  for (const Case& c : cases) {
    CUpdateXmlConfig config;
    ASSERT_TRUE(config.LoadFromBuffer(Bytes(c.text))) << c.text;
    EXPECT_EQ(config.GetVer(), c.ver) << c.text;
    EXPECT_EQ(config.GetUris(), c.uris) << c.text;
  }
}

// One config is reused, which also shows that each load replaces the root found by the one before.
// The declaration, comments, processing instructions and DOCTYPE are skipped.
TEST(UpdateXmlConfig, RootElementIsTheFirstTopLevelElement) {
  const struct {
    const char* text;
    const char* root;
  } cases[] = {
      {"", ""},
      {" \r\n\t", ""},
      {"<?xml version=\"1.0\"?>", ""},
      {"<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<?style x?><!DOCTYPE version><version ver=\"1\"/>",
       "version"},
      {"<!DOCTYPE html><html><body><h1>Not Found</h1></body></html>", "html"},
      {"<other/><version ver=\"2\"/>", "other"},
  };
  CUpdateXmlConfig config;
  for (const auto& c : cases) {
    ASSERT_TRUE(config.LoadFromBuffer(Bytes(c.text))) << c.text;
    EXPECT_EQ(config.GetRootElement(), c.root) << c.text;
  }
  // A document that fails to load has no root element.
  EXPECT_FALSE(config.LoadFromBuffer(Bytes("<version ver=")));
  EXPECT_EQ(config.GetRootElement(), "");
}

// Returns `piece` written `times` times; zero or a negative count gives "".
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// 200000 levels must be refused rather than recursed into. The second and third cases show that
// neither a stray quote nor a DOCTYPE internal subset can hide the deep nesting that follows it.
TEST(UpdateXmlConfig, DeeplyNestedDocumentIsRefusedWithoutExhaustingTheStack) {
  const std::string cases[] = {
      "<version ver=\"1\">" + Repeat("<a>", 200000) + Repeat("</a>", 200000) + "</version>",
      // A quote belongs to the element name; it starts no value that could hide the elements after it.
      "<version\"><x>" + Repeat("<a>", 100000),
      // The internal subset of a DOCTYPE, end tags and all, is skipped whole.
      "<!DOCTYPE x [ " + Repeat("</a>", 100000) + " ]><version>" + Repeat("<a>", 100000),
  };
  for (const std::string& text : cases) {
    CUpdateXmlConfig config;
    EXPECT_FALSE(config.LoadFromBuffer(Bytes(text))) << text.substr(0, 40);
  }
  // Real descriptions nest a few levels; a generous depth still loads.
  CUpdateXmlConfig config;
  EXPECT_TRUE(config.LoadFromBuffer(
      Bytes("<version ver=\"1\">" + Repeat("<a>", 200) + Repeat("</a>", 200) + "</version>")));
}

// The text is built to be exactly kMaxBodyBytes long, which the assert fixes at 4 MiB, and it
// loads. One byte more is refused, and ver stays "" since nothing was read.
TEST(UpdateXmlConfig, BodyPastTheSizeLimitIsRefusedUnread) {
  const std::string head = "<version ver=\"2\"><note>";
  const std::string tail = "</note></version>";
  std::string text =
      head + std::string(CUpdateXmlConfig::kMaxBodyBytes - head.size() - tail.size(), 'x') + tail;
  ASSERT_EQ(text.size(), 4u * 1024 * 1024);
  CUpdateXmlConfig config;
  EXPECT_TRUE(config.LoadFromBuffer(Bytes(text)));
  EXPECT_EQ(config.GetVer(), "2");
  text.insert(head.size(), "x");
  CUpdateXmlConfig larger;
  EXPECT_FALSE(larger.LoadFromBuffer(Bytes(text)));
  EXPECT_EQ(larger.GetVer(), "");
}

// Each value is placed into every template in turn, so each value the config reads is checked for
// forbidden characters, both as a character reference and as raw bytes.
TEST(UpdateXmlConfig, ValuesMustHoldOnlyCharactersXmlCanCarry) {
  struct Case {
    std::string value;  // placed in each value of a description in turn
    bool loads;
  };
  const Case cases[] = {
      {"&#0;", false},
      {"a&#1;b", false},
      {"&#x1F;", false},
      {"&#11;", false},
      {"\x01", false},
      {"&#4294967296;", false},  // wraps to NUL in the reader
      {"&#xD800;", false},
      {"&#xDFFF;", false},
      {"&#xFFFE;", false},
      {"&#xFFFF;", false},
      {"\xEF\xBF\xBF", false},
      {"&#9;&#10;&#13;\t", true},
      {"&#x7F;&#x85;", true},
      {"&#xD7FF;&#xE000;&#xFFFD;", true},
      {"&#x10000;&#x10FFFF;", true},
      {"\xE4\xFC", true},  // not UTF-8: another 8-bit encoding
      {"\xED\x9F\xBF", true},
  };
  const std::string templates[] = {
      "<version ver=\"@\"/>",
      "<version next=\"@\"/>",
      "<version milestone=\"@\"/>",
      "<version><note>@</note></version>",
      "<version><note><![CDATA[@]]></note></version>",
      "<version><files base=\"@\"/></version>",
      "<version><files><file uri=\"u\"/><file name=\"@\"/></files></version>",
      "<version><files><file uri=\"@\"/></files></version>",
  };
  for (const Case& c : cases) {
    for (std::string text : templates) {
      // References are not expanded inside CDATA, so a value such as "&#0;" there would be literal
      // text that loads, contradicting the case's expected result.
      if (text.find("CDATA") != std::string::npos && c.value.find('&') != std::string::npos) continue;
      text.replace(text.find('@'), 1, c.value);
      CUpdateXmlConfig config;
      EXPECT_EQ(config.LoadFromBuffer(Bytes(text)), c.loads) << text;
    }
  }
  // Values the config does not read are not looked at.
  CUpdateXmlConfig config;
  EXPECT_TRUE(config.LoadFromBuffer(Bytes("<version ver=\"1\" other=\"&#0;\"><x>&#1;</x></version>")));
}

// The note is not trimmed, and CDATA content is joined with the text around it, unchanged and
// unescaped.
TEST(UpdateXmlConfig, NoteKeepsItsWhiteSpaceAndJoinsCdata) {
  CUpdateXmlConfig config;
  ASSERT_TRUE(config.LoadFromBuffer(
      Bytes("<version><note>\n\n    line one\n  <![CDATA[<b>two</b>]]>  </note></version>")));
  EXPECT_EQ(config.GetNote(), "\n\n    line one\n  <b>two</b>  ");
}

// The earlier load of another root leaves nothing that would keep the later version element from
// being read.
TEST(UpdateXmlConfig, OnlyTheFirstVersionElementCounts) {
  CUpdateXmlConfig config;
  ASSERT_TRUE(config.LoadFromBuffer(Bytes("<root/>")));
  ASSERT_TRUE(config.LoadFromBuffer(Bytes("<version ver=\"1\" next=\"n1\"/>")));
  EXPECT_EQ(config.GetNext(), "n1");
}

// An empty next counts as missing, just as an absent note does, so both keep the values of the
// first load, while ver is replaced.
TEST(UpdateXmlConfig, MissingValuesKeepThePreviousOnes) {
  CUpdateXmlConfig config;
  ASSERT_TRUE(config.LoadFromBuffer(Bytes("<version ver=\"1\" next=\"n\"><note>x</note></version>")));
  ASSERT_TRUE(config.LoadFromBuffer(Bytes("<version ver=\"2\" next=\"\"/>")));
  EXPECT_EQ(config.GetVer(), "2");
  EXPECT_EQ(config.GetNext(), "n");
  EXPECT_EQ(config.GetNote(), "x");
}

// Serializing with `false` writes. Even with no file entries, a files element with an empty base
// is written, indented by a tab.
TEST(XmlSerializer, LocalVersionFileIsWrittenAsFourLines) {
  XmlNS::XmlTree tree;
  XmlNS::CXmlSerializer root(&tree, "version", true);
  CLocalUpdateXmlConfig config;
  config.ver = "4.3";
  config.next = "N";
  config.Serialize(root, false);
  EXPECT_EQ(root.ToXmlString(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<version ver=\"4.3\" next=\"N\">\n"
            "\t<files base=\"\"/>\n"
            "</version>\n");
}

// Values with &, quotes and angle brackets are written escaped and read back through
// Serialize(view, true). The crc 4000000000 is above INT32_MAX and must survive as unsigned.
TEST(XmlSerializer, WrittenValuesAreEscapedAndReadBackUnchanged) {
  XmlNS::XmlTree tree;
  XmlNS::CXmlSerializer root(&tree, "version", true);
  CLocalUpdateXmlConfig written;
  written.ver = "1 & \"2\" <3>";
  written.next = "http://h/a?b=1&c='2'";
  written.files.base = "b&";
  auto file = boost::make_shared<CFileInfoConfig>();
  file->name = "n<";
  file->uri = "u";
  file->crc = 4000000000u;
  file->compress = -1;
  file->check = 7;
  written.files.files.push_back(file);
  written.Serialize(root, false);
  std::string text = root.ToXmlString();

  XmlNS::XmlTree parsed = XmlNS::ParseXml(text);
  XmlNS::CXmlSerializer view(&parsed, "version");
  CLocalUpdateXmlConfig read;
  read.Serialize(view, true);
  EXPECT_EQ(read.ver, written.ver);
  EXPECT_EQ(read.next, written.next);
  EXPECT_EQ(read.files.base, written.files.base);
  ASSERT_EQ(read.files.files.size(), 1u);
  const CFileInfoConfig& entry = *read.files.files.front();
  EXPECT_EQ(entry.name, file->name);
  EXPECT_EQ(entry.uri, file->uri);
  EXPECT_EQ(entry.crc, 4000000000u);
  EXPECT_EQ(entry.compress, -1);
  EXPECT_EQ(entry.check, 7);
}

// Names containing dots are single names, not paths, and missing names read as "". A second
// PutAttribute replaces the first value, and calling GetChild twice still leaves a single "files"
// child.
TEST(XmlSerializer, ViewsAddWhatIsMissingAndNamesAreNotPaths) {
  XmlNS::XmlTree tree;
  XmlNS::CXmlSerializer root(&tree, "version");
  root.PutAttribute("a.b", "1");
  root.PutChildText("x.y", "t");
  EXPECT_EQ(root.GetAttribute("a.b"), "1");
  EXPECT_EQ(root.GetChildText("x.y"), "t");
  EXPECT_EQ(root.GetAttribute("missing"), "");
  EXPECT_EQ(root.GetChildText("missing"), "");
  root.PutAttribute("a.b", "2");
  EXPECT_EQ(root.GetAttribute("a.b"), "2");
  root.GetChild("files")->PutAttribute("base", "b");
  EXPECT_EQ(root.GetChild("files")->GetAttribute("base"), "b");
  EXPECT_EQ(tree.get_child("version").count("files"), 1u);
}

}  // namespace
