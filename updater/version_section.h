// One pending version of the chain: what its update description said, fixed once stored by the engine.
#pragma once

#include <string>
#include <vector>

class CVersionFileSection {
 public:
  CVersionFileSection(const std::string& ver, const std::vector<std::string>& uris, const std::string& next)
      : ver_(ver), uris_(uris), next_(next) {}

  const std::string& GetVer() const { return ver_; }
  const std::vector<std::string>& GetUris() const { return uris_; }
  const std::string& GetNext() const { return next_; }
  const std::string& GetNote() const { return note_; }
  void SetNote(const std::string& note) { note_ = note; }
  bool HasNoFiles() const { return uris_.empty(); }

 private:
  std::string ver_;
  std::vector<std::string> uris_;
  std::string next_;
  std::string note_;
};
