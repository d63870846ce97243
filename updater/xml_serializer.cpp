/*
 * Binds the config classes of update_configs.h to a Boost property tree. A serializer points at
 * one element (element_) of a tree it does not own; reads and writes of attributes, text children
 * and `file` lists go through it, and each list entry gets a serializer of its own over its
 * element. ParseXml checks the nesting depth first, then reads the text into a tree. ToXmlString
 * turns the tree back into text.
 */
#include "updater/xml_serializer.h"

#include <sstream>
#include <stdexcept>

#include <boost/lexical_cast.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <boost/make_shared.hpp>

#include "updater/update_configs.h"
#include "updater/xml_nesting.h"

namespace XmlNS {

namespace {

// The key under which the property tree's XML reader and writer keep an element's attributes, as
// one child subtree of that element.
const char kAttributes[] = "<xmlattr>";

// First child of that exact name (never a dotted path), or null.
XmlTree* FindChild(XmlTree& parent, const std::string& name) {
  auto it = parent.find(name);
  return it == parent.not_found() ? nullptr : &it->second;
}

const XmlTree* FindChild(const XmlTree& parent, const std::string& name) {
  auto it = parent.find(name);
  return it == parent.not_found() ? nullptr : &it->second;
}

// Always appends, even when a child of that name exists, and returns the new child.
XmlTree& AddChild(XmlTree& parent, const std::string& name) {
  return parent.push_back(XmlTree::value_type(name, XmlTree()))->second;
}

// Used for single values, so writing the same attribute twice overwrites one node instead of
// adding a second.
XmlTree& ChildOrNew(XmlTree& parent, const std::string& name) {
  XmlTree* child = FindChild(parent, name);
  return child != nullptr ? *child : AddChild(parent, name);
}

// The XML reader and the tree recurse once per nesting level; far deeper documents than any version file
// would exhaust the thread's stack, so they are refused before parsing.
constexpr int kMaxNestingDepth = 256;

template <typename Number>
void ReadNumber(const CXmlSerializer& xml, const std::string& name, Number& member) {
  // An absent or empty attribute leaves the member as it was. Text that does not convert throws
  // boost::bad_lexical_cast, a std::exception, which the load callers turn into false.
  std::string text = xml.GetAttribute(name);
  if (!text.empty()) member = boost::lexical_cast<Number>(text);
}

}  // namespace

// Binds the first element of that name, creating an empty one when there is none, so a document
// without `version` loads as empty values.
CXmlSerializer::CXmlSerializer(XmlTree* parent, const std::string& name)
    : element_(&ChildOrNew(*parent, name)), parent_(parent) {}

// With create, always a new element: Save's fresh tree gets exactly one root.
CXmlSerializer::CXmlSerializer(XmlTree* parent, const std::string& name, bool create)
    : element_(create ? &AddChild(*parent, name) : &ChildOrNew(*parent, name)), parent_(parent) {}

// A view over an existing element. parent_ is the element itself, so ToXmlString would write its
// children without its own tag.
CXmlSerializer::CXmlSerializer(XmlTree* element) : element_(element), parent_(element) {}

boost::shared_ptr<CXmlSerializer> CXmlSerializer::GetChild(const std::string& name) {
  return boost::make_shared<CXmlSerializer>(element_, name);
}

std::string CXmlSerializer::GetAttribute(const std::string& name) const {
  const XmlTree* attributes = FindChild(*element_, kAttributes);
  if (attributes == nullptr) return std::string();
  const XmlTree* value = FindChild(*attributes, name);
  return value == nullptr ? std::string() : value->data();
}

std::string CXmlSerializer::GetChildText(const std::string& name) const {
  const XmlTree* child = FindChild(*element_, name);
  return child == nullptr ? std::string() : child->data();
}

void CXmlSerializer::PutAttribute(const std::string& name, const std::string& value) {
  ChildOrNew(ChildOrNew(*element_, kAttributes), name).data() = value;
}

void CXmlSerializer::PutChildText(const std::string& name, const std::string& value) {
  ChildOrNew(*element_, name).data() = value;
}

void CXmlSerializer::ReadAttribute(const std::string& name, std::string& member) const {
  std::string text = GetAttribute(name);
  // An empty attribute counts as absent: the member keeps its earlier value.
  if (!text.empty()) member = text;
}

void CXmlSerializer::ReadAttribute(const std::string& name, int32_t& member) const {
  ReadNumber(*this, name, member);
}

void CXmlSerializer::ReadAttribute(const std::string& name, uint32_t& member) const {
  ReadNumber(*this, name, member);
}

void CXmlSerializer::ReadText(const std::string& name, std::string& member) const {
  std::string text = GetChildText(name);
  if (!text.empty()) member = text;
}

void CXmlSerializer::ReadList(const std::string& name, std::list<boost::shared_ptr<CFileInfoConfig>>& list) {
  // Cleared first, so a second load does not append to the entries of the first. Children of other
  // names are skipped, and entries keep document order.
  list.clear();
  for (auto& child : *element_) {
    if (child.first != name) continue;
    CXmlSerializer view(&child.second);
    auto entry = boost::make_shared<CFileInfoConfig>();
    entry->Serialize(view, true);
    list.push_back(entry);
  }
}

void CXmlSerializer::WriteAttribute(const std::string& name, const std::string& member) {
  PutAttribute(name, member);
}

void CXmlSerializer::WriteAttribute(const std::string& name, int32_t member) {
  PutAttribute(name, std::to_string(member));
}

void CXmlSerializer::WriteAttribute(const std::string& name, uint32_t member) {
  PutAttribute(name, std::to_string(member));
}

void CXmlSerializer::WriteText(const std::string& name, const std::string& member) {
  PutChildText(name, member);
}

void CXmlSerializer::WriteList(const std::string& name,
                               const std::list<boost::shared_ptr<CFileInfoConfig>>& list) {
  for (const auto& entry : list) {
    // A new element per entry: ChildOrNew would write every entry into the same node.
    CXmlSerializer view(&AddChild(*element_, name));
    entry->Serialize(view, false);
  }
}

std::string CXmlSerializer::ToXmlString() const {
  std::ostringstream out;
  // Writes parent_, so the bound element appears with its own tag; Save's output has `version` as
  // its root. The output is tab-indented and declared utf-8.
  boost::property_tree::xml_parser::write_xml(
      out, *parent_,
      boost::property_tree::xml_parser::xml_writer_make_settings<std::string>('\t', 1, "utf-8"));
  return out.str();
}

XmlTree ParseXml(const std::string& text) {
  XmlTree tree;
  // Empty text gives an empty tree without being read; this is how an unreadable version file
  // loads as empty values.
  if (text.empty()) return tree;
  // A text nested 256 levels deep is read; at 257 it is refused, and the scan stops there without
  // walking the rest.
  if (XmlNestingDepth(text, kMaxNestingDepth) > kMaxNestingDepth) {
    throw std::runtime_error("XML nested too deeply");
  }
  return ReadXmlUnchecked(text);
}

XmlTree ReadXmlUnchecked(const std::string& text) {
  XmlTree tree;
  std::istringstream in(text);
  // Flags 0 keep comments as nodes and leave white space untrimmed. Malformed text throws
  // xml_parser_error, a std::exception. No depth check runs here.
  boost::property_tree::xml_parser::read_xml(in, tree, 0);
  return tree;
}

}  // namespace XmlNS
