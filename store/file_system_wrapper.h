// The updater's handle on one store file: opens it through the store engine's factory and reads, writes,
// removes, tests and lists its items by name. A plain local object, used and destroyed within one function;
// every operation on a wrapper that is not open reports false and touches nothing. The plug-ins have a
// wrapper of the same name over the store library: PluginNS::CFileSystemWrapper.
#pragma once

#include <string>

#include "store/opened_store.h"

namespace UpdaterNS {

class CFileSystemWrapper {
 public:
  // Closes the store (when open) before releasing it. Not copied: the store object is held once.
  ~CFileSystemWrapper() = default;

  // Opens the store read-only for any non-zero readOnly. False when it is already open or the store does
  // not open. A store object left by an earlier failed Open is released first.
  bool Open(const std::wstring& path, int readOnly);
  bool IsOpen() const { return store_.Items() != nullptr; }

  // Replaces content with the item's bytes. False when no content object is produced (a missing or
  // unreadable item, or one stored as is with no bytes); a compressed empty item leaves content unchanged
  // and reports true. A copy that runs out of memory throws std::bad_alloc.
  bool ReadItem(const std::string& name, std::string& content) { return store_.ReadItem(name, content); }
  // Stores data as the item's new content in a new record; the item keeps its slot. The old content stays
  // readable until the new one is stored, and stays when storing fails (false).
  bool WriteItem(const std::string& name, const std::string& data);
  bool RemoveItem(const std::string& name);
  bool Exists(const std::string& name);
  // Not open: stores null and returns false. The caller releases the enumerator; it may be null when
  // memory ran out even on true.
  bool CreateEnum(IFileItemEnum** items);

 private:
  COpenedStore store_;
};

}  // namespace UpdaterNS
