// A Simple MAPI message for the library's tests, over its own copies of the addresses and paths (ANSI).
#pragma once

#include <windows.h>
#include <mapi.h>

#include <string>
#include <utility>
#include <vector>

namespace mailhandler::testing {

// Every address is a recipient of class MAPI_TO; an empty list is a null one.
class OwnedMessage {
 public:
  OwnedMessage(std::vector<std::string> addresses, std::vector<std::string> paths)
      : addresses_(std::move(addresses)), paths_(std::move(paths)) {
    recipients_.resize(addresses_.size());
    for (size_t i = 0; i < addresses_.size(); ++i) {
      recipients_[i].ulRecipClass = MAPI_TO;
      recipients_[i].lpszAddress = addresses_[i].data();
    }
    files_.resize(paths_.size());
    for (size_t i = 0; i < paths_.size(); ++i) files_[i].lpszPathName = paths_[i].data();
    message_.nRecipCount = static_cast<ULONG>(recipients_.size());
    message_.lpRecips = recipients_.empty() ? nullptr : recipients_.data();
    message_.nFileCount = static_cast<ULONG>(files_.size());
    message_.lpFiles = files_.empty() ? nullptr : files_.data();
  }
  OwnedMessage(const OwnedMessage&) = delete;
  OwnedMessage& operator=(const OwnedMessage&) = delete;

  MapiMessage* get() { return &message_; }

 private:
  std::vector<std::string> addresses_;
  std::vector<std::string> paths_;
  std::vector<MapiRecipDesc> recipients_;
  std::vector<MapiFileDesc> files_;
  MapiMessage message_ = {};
};

}  // namespace mailhandler::testing
