#include "updater/update_configs.h"

#include <exception>

#include <boost/property_tree/xml_parser.hpp>

namespace {

// Whether an XML 1.0 document can carry text: no control character but tab, line feed and carriage return,
// and no UTF-8 form of a surrogate, U+FFFE or U+FFFF. Such characters come from character references
// ("&#0;") or raw bytes; written back, they would make a version file that no longer loads. Bytes that form
// no UTF-8 sequence pass: a description may be written in another 8-bit encoding.
bool IsXmlText(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    if (i + 2 >= text.size() || (c != 0xED && c != 0xEF)) continue;
    const unsigned char c1 = static_cast<unsigned char>(text[i + 1]);
    const unsigned char c2 = static_cast<unsigned char>(text[i + 2]);
    if (c == 0xED && c1 >= 0xA0 && c1 <= 0xBF && c2 >= 0x80 && c2 <= 0xBF) return false;  // U+D800-U+DFFF
    if (c == 0xEF && c1 == 0xBF && (c2 == 0xBE || c2 == 0xBF)) return false;              // U+FFFE, U+FFFF
  }
  return true;
}

// Visits the text values of a loaded config and notes whether each of them is XML text.
class CXmlTextCheck {
 public:
  void Attribute(const std::string&, const std::string& value) { Check(value); }
  void Attribute(const std::string&, int32_t) {}
  void Attribute(const std::string&, uint32_t) {}
  void Text(const std::string&, const std::string& value) { Check(value); }
  void List(const std::string&, const std::list<boost::shared_ptr<CFileInfoConfig>>& list) {
    for (const auto& entry : list) entry->Transfer(*this);
  }
  template <typename Section>
  void Child(const std::string&, Section& section) {
    section.Transfer(*this);
  }

  bool allXmlText = true;

 private:
  void Check(const std::string& value) { allXmlText = allXmlText && IsXmlText(value); }
};

template <typename Config>
void SerializeFields(Config& config, XmlNS::CXmlSerializer& xml, bool load) {
  XmlNS::CXmlArchive archive(xml, load);
  config.Transfer(archive);
}

}  // namespace

void CFileInfoConfig::Serialize(XmlNS::CXmlSerializer& xml, bool load) { SerializeFields(*this, xml, load); }

void CFileConfigListSection::Serialize(XmlNS::CXmlSerializer& xml, bool load) {
  SerializeFields(*this, xml, load);
}

void CLocalUpdateXmlConfig::Serialize(XmlNS::CXmlSerializer& xml, bool load) {
  SerializeFields(*this, xml, load);
}

void CUpdateXmlConfig::Serialize(XmlNS::CXmlSerializer& xml, bool load) { SerializeFields(*this, xml, load); }

bool CUpdateXmlConfig::LoadFromBuffer(const std::vector<char>& body) {
  rootElement_.clear();
  if (body.size() > kMaxBodyBytes) return false;
  try {
    XmlNS::XmlTree tree = XmlNS::ParseXml(std::string(body.begin(), body.end()));
    for (const auto& top : tree) {
      // Comments before the root element are kept in the tree as nodes of their own.
      if (top.first == boost::property_tree::xml_parser::xmlcomment<std::string>()) continue;
      rootElement_ = top.first;
      break;
    }
    XmlNS::CXmlSerializer root(&tree, "version");
    Serialize(root, true);
    CXmlTextCheck check;
    Transfer(check);
    return check.allXmlText;
  } catch (const std::exception&) {
    return false;
  }
}

std::vector<std::string> CUpdateXmlConfig::GetUris() const {
  std::vector<std::string> uris;
  for (const auto& file : files.files) uris.push_back(file->uri);
  return uris;
}
