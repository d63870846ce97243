#include "updater/version_file.h"

#include <exception>

#include "updater/file_content.h"

bool CVersionFile::Load(const std::wstring& path) {
  std::string text;
  // A file or item that cannot be read leaves the text empty, which loads as empty values.
  ReadFileContent(path, text);
  try {
    XmlNS::XmlTree tree = XmlNS::ParseXml(text);
    XmlNS::CXmlSerializer root(&tree, "version");
    config_.Serialize(root, true);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void CVersionFile::Save(const std::wstring& path) {
  try {
    XmlNS::XmlTree tree;
    XmlNS::CXmlSerializer root(&tree, "version", true);
    config_.Serialize(root, false);
    WriteFileContent(path, root.ToXmlString());
  } catch (const std::exception&) {
  }
}

void CVersionFile::SetVersion(const std::string& ver, const std::string& next) {
  config_.ver = ver;
  config_.next = next;
}
