#include "updater/update_configs.h"

#include <exception>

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
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::vector<std::string> CUpdateXmlConfig::GetUris() const {
  std::vector<std::string> uris;
  for (const auto& file : files.files) uris.push_back(file->uri);
  return uris;
}
