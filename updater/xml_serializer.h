// A view of one element of an XML tree through which the config classes read and write their values.
// Attributes live under the child "<xmlattr>" of an element; names are single element names, never paths.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include <boost/property_tree/ptree.hpp>
#include <boost/shared_ptr.hpp>

class CFileInfoConfig;

namespace XmlNS {

typedef boost::property_tree::ptree XmlTree;

class CXmlSerializer {
 public:
  // Views the first child element `name` of parent, adding an empty one when there is none.
  CXmlSerializer(XmlTree* parent, const std::string& name);
  // With create set, always adds a new empty child element `name` (the root of a document being written).
  CXmlSerializer(XmlTree* parent, const std::string& name, bool create);

  // A serializer on the child element `name`, added when missing.
  boost::shared_ptr<CXmlSerializer> GetChild(const std::string& name);

  std::string GetAttribute(const std::string& name) const;  // empty when missing
  std::string GetChildText(const std::string& name) const;  // empty when missing
  void PutAttribute(const std::string& name, const std::string& value);
  void PutChildText(const std::string& name, const std::string& value);

  // A missing or empty value leaves the member as it is. A number that does not convert throws
  // boost::bad_lexical_cast.
  void ReadAttribute(const std::string& name, std::string& member) const;
  void ReadAttribute(const std::string& name, int32_t& member) const;
  void ReadAttribute(const std::string& name, uint32_t& member) const;
  void ReadText(const std::string& name, std::string& member) const;
  // Replaces the list with one loaded entry per child element `name`, in document order.
  void ReadList(const std::string& name, std::list<boost::shared_ptr<CFileInfoConfig>>& list);

  void WriteAttribute(const std::string& name, const std::string& member);
  void WriteAttribute(const std::string& name, int32_t member);
  void WriteAttribute(const std::string& name, uint32_t member);
  void WriteText(const std::string& name, const std::string& member);
  // Adds one child element `name` per entry, in order, and saves the entry into it.
  void WriteList(const std::string& name, const std::list<boost::shared_ptr<CFileInfoConfig>>& list);

  // The whole tree held by the parent element: UTF-8 declaration, one tab per level, a line feed per line.
  std::string ToXmlString() const;

 private:
  // A view on a list element: the element is its own parent.
  explicit CXmlSerializer(XmlTree* element);

  XmlTree* element_;
  XmlTree* parent_;
};

// The archive through which a config's Transfer reads (load) or writes its fields: each field is named once,
// in one call, and the same list serves both ways.
class CXmlArchive {
 public:
  CXmlArchive(CXmlSerializer& xml, bool load) : xml_(xml), load_(load) {}

  template <typename Member>
  void Attribute(const std::string& name, Member& member) {
    if (load_) {
      xml_.ReadAttribute(name, member);
    } else {
      xml_.WriteAttribute(name, member);
    }
  }
  void Text(const std::string& name, std::string& member) {
    if (load_) {
      xml_.ReadText(name, member);
    } else {
      xml_.WriteText(name, member);
    }
  }
  void List(const std::string& name, std::list<boost::shared_ptr<CFileInfoConfig>>& list) {
    if (load_) {
      xml_.ReadList(name, list);
    } else {
      xml_.WriteList(name, list);
    }
  }
  // A section kept in the child element `name`, added when missing.
  template <typename Section>
  void Child(const std::string& name, Section& section) {
    section.Serialize(*xml_.GetChild(name), load_);
  }

 private:
  CXmlSerializer& xml_;
  const bool load_;
};

// Parses XML text without options (white space kept as written). Throws on text the reader rejects; an
// empty text gives an empty tree.
XmlTree ParseXml(const std::string& text);

// The reader behind ParseXml, without its nesting check. It recurses once per nesting level, so it is only
// for texts short enough that no nesting can exhaust the stack: the checks of the nesting check use it.
XmlTree ReadXmlUnchecked(const std::string& text);

}  // namespace XmlNS
