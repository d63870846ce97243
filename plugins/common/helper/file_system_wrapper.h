// A store file opened read-only through the store library, read item by item. Make one per store file as
// a local object; it is not copied. It tells the log of a failed open and of every read through
// store_wrapper_log.h. The updater has a wrapper of the same name over the engine itself:
// UpdaterNS::CFileSystemWrapper.
#pragma once

#include <mutex>
#include <string>

#include "store/opened_store.h"

namespace PluginNS {

class CFileSystemWrapper {
 public:
  // Closes the store (when open) before releasing it. Not copied: the store object is held once.
  ~CFileSystemWrapper() = default;

  // Opens the store file read-only whatever `mode` asks. False when already open, when the store library
  // gives no object, or when the store's open fails. Call once per wrapper.
  bool Open(const std::wstring& path, int mode);

  // Reads an item with its stored name. True for an item present; an empty item leaves `data` as it was.
  bool ReadNamedItem(const std::string& name, std::string& itemName, std::string& data);
  bool ReadItem(const std::string& name, std::string& data);

 private:
  COpenedStore store_;  // held from Open to the destructor, even after a failed open
  std::mutex lock_;
};

}  // namespace PluginNS
