// One store file opened through the engine's factory, as the fuzz target drives it: what each name reads,
// and the operations in between. Closes and releases the store when it goes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/unique_release_ptr.h"
#include "store/store_interfaces.h"

namespace fuzz {

// What one name reads from a store: OpenItem's answer and content, and Exists.
struct Reading {
  bool opened = false;   // OpenItem returned true
  bool hasItem = false;  // and handed out a content object
  std::string content;   // that object's bytes
  bool exists = false;

  bool operator==(const Reading& other) const {
    return opened == other.opened && hasItem == other.hasItem && content == other.content &&
           exists == other.exists;
  }
};

using Readings = std::map<std::string, Reading>;

class StoreSession {
 public:
  StoreSession() = default;
  StoreSession(const StoreSession&) = delete;
  StoreSession& operator=(const StoreSession&) = delete;

  // Opens the store file for reading and writing; false when the engine refuses it.
  bool Open(const std::string& path);
  IFileSystem* operator->() const { return items_; }

  // The names the enumerator lists, in its order.
  std::vector<std::string> Names();
  // Reads one name, checking that OpenItem and Exists agree with each other.
  Reading Read(const std::string& name);
  Readings ReadAll(const Readings& names);

 private:
  pravik::UniqueReleasePtr<IFileFileSystem> store_;
  IFileSystem* items_ = nullptr;
};

}  // namespace fuzz
