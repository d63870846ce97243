// The config classes of the two XML dialects with the root element `version`: the update description
// published by the server and the local version file. Each class lists its fields once, in Transfer, which
// Serialize runs to read (load) or write them, in that order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "updater/xml_serializer.h"

class CFileInfoConfig {
 public:
  virtual void Serialize(XmlNS::CXmlSerializer& xml, bool load);
  template <typename Archive>
  void Transfer(Archive& archive) {
    archive.Attribute("name", name);
    archive.Attribute("crc", crc);
    archive.Attribute("uri", uri);
    archive.Attribute("compress", compress);
    archive.Attribute("check", check);
  }

  std::string name;
  uint32_t crc = 0;
  std::string uri;
  int32_t compress = 0;
  int32_t check = 0;
};

class CFileConfigListSection {
 public:
  virtual void Serialize(XmlNS::CXmlSerializer& xml, bool load);
  template <typename Archive>
  void Transfer(Archive& archive) {
    archive.List("file", files);
    archive.Attribute("base", base);
  }

  std::list<boost::shared_ptr<CFileInfoConfig>> files;
  std::string base;
};

class CLocalUpdateXmlConfig {
 public:
  virtual void Serialize(XmlNS::CXmlSerializer& xml, bool load);
  template <typename Archive>
  void Transfer(Archive& archive) {
    archive.Attribute("ver", ver);
    archive.Attribute("next", next);
    archive.Child("files", files);
  }

  std::string ver;
  std::string next;
  CFileConfigListSection files;
};

class CUpdateXmlConfig {
 public:
  virtual void Serialize(XmlNS::CXmlSerializer& xml, bool load);
  template <typename Archive>
  void Transfer(Archive& archive) {
    archive.Attribute("ver", ver);
    archive.Attribute("next", next);
    archive.Attribute("milestone", milestone);
    archive.Text("note", note);
    archive.Child("files", files);
  }

  // Largest description body that is parsed. Real descriptions take a few kilobytes; the reader's tree
  // needs about a hundred times the text's size, which a 32-bit process must still have room for.
  static constexpr size_t kMaxBodyBytes = 4 * 1024 * 1024;

  // Parses a description and loads it from its first top-level `version` element (an empty one when there
  // is none). False for text the XML reader rejects, a number that does not convert, a value holding a
  // character that XML 1.0 cannot carry (such as NUL from "&#0;"), or a body larger than kMaxBodyBytes.
  bool LoadFromBuffer(const std::vector<char>& body);

  // The name of the first top-level element of the document that the last LoadFromBuffer read; empty when
  // it had none. Whether such a document is a version at all is for the caller to say.
  std::string GetRootElement() const { return rootElement_; }
  std::string GetVer() const { return ver; }
  std::string GetNext() const { return next; }
  std::string GetNote() const { return note; }
  // The `uri` of every `file` entry in document order, empty ones included.
  std::vector<std::string> GetUris() const;

  std::string note;
  std::string ver;
  std::string next;
  std::string milestone;
  CFileConfigListSection files;

 private:
  std::string rootElement_;
};
