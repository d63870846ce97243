// The local version file: the installed version and the URL of the first update description, kept as an
// XML text in a store item or a plain file (see file_content.h for the path form).
#pragma once

#include <string>

#include "updater/update_configs.h"

class CVersionFile {
 public:
  // A file or item that cannot be read loads as empty values (true); only text the XML reader rejects, or
  // a bad number in a `file` entry, gives false.
  bool Load(const std::wstring& path);
  // Writes ver, next and an empty `files` element. Failures are not reported.
  void Save(const std::wstring& path);

  void SetVersion(const std::string& ver, const std::string& next);
  std::string GetVer() const { return config_.ver; }
  std::string GetNext() const { return config_.next; }

 private:
  CLocalUpdateXmlConfig config_;
};
