#include "updater/xml_nesting.h"

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>

namespace {

using boost::property_tree::ptree;

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(XmlNestingDepth, FollowsTheReadersLexicalRules) {
  struct Case {
    std::string text;
    int depth;
  };
  const Case cases[] = {
      {"", 0},
      {"<a/>", 1},
      {"<a><b><c/></b></a>", 3},
      {"<a></a><b><c></c></b>", 2},
      // A quote or '<' in an element name is part of the name, not the start of a value.
      {"<a\"><b>\"</b></a\">", 2},
      {"<a<b><c></c></a<b>", 2},
      // Attribute values may hold '>', '<' and end tags; the other kind of quote does not end them.
      {"<a x=\"></a><b>\" y='\"</a>'><c/></a>", 2},
      {"<a x = \"1\"\t\ny='2'><b></b></a>", 2},
      // End tags: any name, white space before the '>'.
      {"<a><b></x ></y></a>", 2},
      // Comments, CDATA, processing instructions and the declaration hide their content.
      {"<?xml version=\"1.0\"?><!-- <a><a> --><a><![CDATA[<b><b>]]><?pi <c><c> ?></a>", 1},
      {"<a><!--></a>--><b/></a>", 2},
      {"<a><?></a>?><b></b></a>", 2},
      // DOCTYPE: the internal subset nests brackets and ends at the first '>' outside them.
      {"<!DOCTYPE x [ </a></a> [ ]> ] ]><a><b/></a>", 2},
      {"<!DOCTYPE\tx><a><b></b></a>", 2},
      // "<!" markup of another kind ends at the first '>', brackets or not.
      {"<a><!DOCTYPE x [ > <b> ]></a>", 1},
      {"<a><!DOCTYPEx [ > <b> ]></b></a>", 2},
      {"<a><!x <b> ><c></c></a>", 2},
      // A byte-order mark is skipped; bytes above 127 are name characters.
      {"\xEF\xBB\xBF<a><\xC3\xA4><b/></\xC3\xA4></a>", 3},
      // The reader stops at the first NUL and at whatever it cannot read.
      {std::string("<a><b>\0<c><d><e>", 16), 2},
      {"<a x=1><b><c>", 1},
      {"<a>< b><c>", 1},
      {"x<a><b>", 0},
      {"<a><b></ b><c></c>", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XmlNestingDepth(c.text, 100), c.depth) << c.text;
  }
}

TEST(XmlNestingDepth, StopsOncePastTheLimit) {
  EXPECT_EQ(XmlNestingDepth(Repeat("<a>", 4) + "<b/>" + Repeat("</a>", 4), 5), 5);
  EXPECT_EQ(XmlNestingDepth(Repeat("<a>", 5) + "<b/>" + Repeat("</a>", 5), 5), 6);
  EXPECT_EQ(XmlNestingDepth(Repeat("<a>", 100000), 256), 257);
  // Texts that hid their depth from an earlier, simpler scan.
  EXPECT_EQ(XmlNestingDepth("<version\"><x>" + Repeat("<a>", 100000), 256), 257);
  EXPECT_EQ(XmlNestingDepth(
                "<!DOCTYPE x [ " + Repeat("</a>", 100000) + " ]><version>" + Repeat("<a>", 100000), 256),
            257);
}

// The reader's own depth for a text it accepts: elements only (attributes and comments are child nodes of
// the tree, but not elements).
int TreeDepth(const ptree& node) {
  int deepest = 0;
  for (const auto& child : node) {
    if (child.first == "<xmlattr>" || child.first == "<xmlcomment>") continue;
    deepest = std::max(deepest, 1 + TreeDepth(child.second));
  }
  return deepest;
}

// Random texts built from the constructs that the reader treats specially, often damaged on purpose.
class TextMaker {
 public:
  explicit TextMaker(unsigned seed) : rng_(seed) {}

  std::string Document() {
    std::string text;
    if (Chance(10)) text += "\xEF\xBB\xBF";
    if (Chance(30)) text += Pick({"<?xml version=\"1.0\"?>", "<?xml\tencoding='x' ?>\n", "<?xml?>"});
    if (Chance(30))
      text += "<!DOCTYPE " + Pick({"x", "x [" + Junk() + "]", "x [ [" + Junk() + "] " + Junk() + "]"}) + ">";
    for (int roots = 1 + Number(2); roots > 0; --roots) {
      text += Pick({"", " ", "\n", "<!--" + Junk() + "-->", "<?p " + Junk() + "?>"});
      Element(text, 4);
    }
    for (int damage = Chance(50) ? 1 + Number(3) : 0; damage > 0; --damage) Damage(text);
    return text;
  }

 private:
  bool Chance(int percent) { return Number(100) < percent; }
  int Number(int below) { return std::uniform_int_distribution<int>(0, below - 1)(rng_); }
  std::string Pick(const std::vector<std::string>& choices) {
    return choices[Number(static_cast<int>(choices.size()))];
  }

  std::string Junk() {
    std::string junk;
    for (int n = Number(4); n > 0; --n) {
      junk += Pick({"<a>", "</a>", ">", "\"", "'", "[", "]", "-", "?", "<!--", "x", " ", "=", "/"});
    }
    return junk;
  }

  std::string Name() { return Pick({"a", "version", "a\"b", "a<b", "x=y", "\xC3\xA4", "a'", "a!"}); }

  std::string Attributes() {
    std::string text;
    for (int n = Number(3); n > 0; --n) {
      const std::string quote = Pick({"\"", "'"});
      const std::string other = quote == "\"" ? "'" : "\"";
      text += Pick({" ", "\n", "  "}) + Pick({"k", "k\"", "a-b", "x:y"}) + Pick({"=", " = ", "=\t"}) + quote +
              Pick({"", ">", "<a>", "</a>", other, "&quot;", "&#60;", "&amp;" + other + "/>"}) + quote;
    }
    return text;
  }

  void Element(std::string& text, int levels) {
    const std::string name = Name();
    text += "<" + name + Attributes() + Pick({"", " ", "\n"});
    if (levels == 0 || Chance(25)) {
      text += "/>";
      return;
    }
    text += ">";
    for (int n = Number(4); n > 0; --n) {
      switch (Number(7)) {
        case 0:
          text += Pick({"t", " ", "&amp;", ">", "]]>", "\"", "'", "&#65;", "-->"});
          break;
        case 1:
          text += "<!--" + Junk() + "-->";
          break;
        case 2:
          text += "<![CDATA[" + Junk() + "]]>";
          break;
        case 3:
          text += "<?p" + Junk() + "?>";
          break;
        case 4:
          text += "<!x" + Junk() + ">";
          break;
        default:
          Element(text, levels - 1);
      }
    }
    text += "</" + Pick({name, "z", ""}) + Pick({"", " ", "\n"}) + ">";
  }

  void Damage(std::string& text) {
    if (text.empty()) return;
    const size_t at = static_cast<size_t>(Number(static_cast<int>(text.size())));
    switch (Number(3)) {
      case 0:
        text.erase(at, 1 + static_cast<size_t>(Number(4)));
        break;
      case 1:
        text.insert(
            at, Pick({"<a>", "</a>", "\"", "'", "<!--", "-->", "[", "]", ">", "<", "<!DOCTYPE x [", "<?"}));
        break;
      default:
        text.insert(at, text.substr(at, static_cast<size_t>(Number(12))));
    }
  }

  std::mt19937 rng_;
};

TEST(XmlNestingDepth, AgreesWithTheReaderOnEveryTextItAccepts) {
  TextMaker maker(20240611);
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = maker.Document();
    ptree tree;
    try {
      std::istringstream in(text);
      boost::property_tree::xml_parser::read_xml(in, tree, 0);
    } catch (const boost::property_tree::xml_parser_error&) {
      continue;
    }
    ++accepted;
    ASSERT_EQ(XmlNestingDepth(text, 100), TreeDepth(tree)) << text;
  }
  // The maker must give the comparison enough texts that the reader accepts.
  EXPECT_GT(accepted, 2000);
}

}  // namespace
