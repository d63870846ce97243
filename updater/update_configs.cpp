#include "updater/update_configs.h"

#include <exception>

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

bool HoldsOnlyXmlText(const CUpdateXmlConfig& config) {
  if (!IsXmlText(config.note) || !IsXmlText(config.ver) || !IsXmlText(config.next) ||
      !IsXmlText(config.milestone) || !IsXmlText(config.files.base)) {
    return false;
  }
  for (const auto& file : config.files.files) {
    if (!IsXmlText(file->name) || !IsXmlText(file->uri)) return false;
  }
  return true;
}

}  // namespace

void CFileInfoConfig::Serialize(XmlNS::CXmlSerializer& xml, bool load) {
  if (load) {
    xml.ReadAttribute("name", name);
    xml.ReadAttribute("crc", crc);
    xml.ReadAttribute("uri", uri);
    xml.ReadAttribute("compress", compress);
    xml.ReadAttribute("check", check);
  } else {
    xml.WriteAttribute("name", name);
    xml.WriteAttribute("crc", crc);
    xml.WriteAttribute("uri", uri);
    xml.WriteAttribute("compress", compress);
    xml.WriteAttribute("check", check);
  }
}

void CFileConfigListSection::Serialize(XmlNS::CXmlSerializer& xml, bool load) {
  if (load) {
    xml.ReadList("file", files);
    xml.ReadAttribute("base", base);
  } else {
    xml.WriteList("file", files);
    xml.WriteAttribute("base", base);
  }
}

void CLocalUpdateXmlConfig::Serialize(XmlNS::CXmlSerializer& xml, bool load) {
  if (load) {
    xml.ReadAttribute("ver", ver);
    xml.ReadAttribute("next", next);
  } else {
    xml.WriteAttribute("ver", ver);
    xml.WriteAttribute("next", next);
  }
  files.Serialize(*xml.GetChild("files"), load);
}

void CUpdateXmlConfig::Serialize(XmlNS::CXmlSerializer& xml, bool load) {
  if (load) {
    xml.ReadAttribute("ver", ver);
    xml.ReadAttribute("next", next);
    xml.ReadAttribute("milestone", milestone);
    xml.ReadText("note", note);
  } else {
    xml.WriteAttribute("ver", ver);
    xml.WriteAttribute("next", next);
    xml.WriteAttribute("milestone", milestone);
    xml.WriteText("note", note);
  }
  files.Serialize(*xml.GetChild("files"), load);
}

bool CUpdateXmlConfig::LoadFromBuffer(const std::vector<char>& body) {
  if (body.size() > kMaxBodyBytes) return false;
  try {
    XmlNS::XmlTree tree = XmlNS::ParseXml(std::string(body.begin(), body.end()));
    XmlNS::CXmlSerializer root(&tree, "version");
    Serialize(root, true);
    return HoldsOnlyXmlText(*this);
  } catch (const std::exception&) {
    return false;
  }
}

std::vector<std::string> CUpdateXmlConfig::GetUris() const {
  std::vector<std::string> uris;
  for (const auto& file : files.files) uris.push_back(file->uri);
  return uris;
}
