// A store file opened read-only through the store library, read item by item. Make one per store file as
// a local object; it is not copied. Built with PRAVIK_FS_WRAPPER_LOGGING it logs a failed open and every
// read (the category plug-in); without, it writes nothing (the shortcut plug-in).
#pragma once

#include "store/store_interfaces.h"

#include <mutex>
#include <string>

class CFileSystemWrapper {
 public:
  CFileSystemWrapper() = default;
  virtual ~CFileSystemWrapper();
  CFileSystemWrapper(const CFileSystemWrapper&) = delete;
  CFileSystemWrapper& operator=(const CFileSystemWrapper&) = delete;

  // Opens the store file read-only whatever `mode` asks. False when already open, when the store library
  // gives no object, or when the store's open fails. Call once per wrapper.
  bool Open(const std::wstring& path, int mode);

  // Reads an item with its stored name. True for an item present; an empty item leaves `data` as it was.
  bool ReadNamedItem(const std::string& name, std::string& itemName, std::string& data);
  bool ReadItem(const std::string& name, std::string& data);

 private:
  IFileFileSystem* store_ = nullptr;  // held from Open to the destructor, even after a failed open
  IFileSystem* fs_ = nullptr;         // set only by a successful open
  std::mutex lock_;
};
