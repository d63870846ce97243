// One store bound to one file: the object the factory hands out. Its IFileFileSystem face opens or creates
// the file and releases the object; its IFileSystem face (through QueryInterface, not counted) works on
// the items and dies with the object.
#pragma once

#include "store/file_system.h"

namespace FSNS {

class CFileFileSystem final : public IFileFileSystem, public CFileSystem {
 public:
  CFileFileSystem() = default;

  // Both faces share this slot 0.
  void* DestroySelf(unsigned int flags) override;
  // Called once per object; a second Open or Create reports false.
  bool Open(const wchar_t* path, bool readOnly) override;
  bool Create(const wchar_t* path, uint16_t blockEntries) override;
  // Closes the file if it is still open, then destroys the object.
  void Release() override;
  void* QueryInterface(const char* name) override;

 private:
  ~CFileFileSystem() = default;

  bool used_ = false;
};

// The store engine's factory: a new store object with the defaults, or null when no memory is left.
// Drellan exports it with ordinal 1.
IFileFileSystem* CreateFileFileSystem();

}  // namespace FSNS
