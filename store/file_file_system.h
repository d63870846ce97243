// One store bound to one file: the object the factory hands out. Its IFileFileSystem face opens or creates
// the file and releases the object; its IFileSystem face (through QueryInterface, not counted) works on
// the items and dies with the object.
#pragma once

#include "base/destroy_self.h"
#include "store/file_system.h"

namespace FSNS {

// Slot 0 of either face destroys the whole object.
class CFileFileSystem final : public pravik::CDestroySelfT<CFileFileSystem, IFileFileSystem, CFileSystem> {
 public:
  CFileFileSystem() = default;

  // Called once per object; a second Open or Create reports false.
  bool Open(const wchar_t* path, bool readOnly) override;
  bool Create(const wchar_t* path, uint16_t blockEntries) override;
  // Closes the file if it is still open, then destroys the object.
  void Release() override;
  void* QueryInterface(const char* name) override;

 private:
  friend class pravik::CDestroySelfT<CFileFileSystem, IFileFileSystem, CFileSystem>;
  ~CFileFileSystem() = default;

  bool used_ = false;
};

// The store engine's factory: a new store object with the defaults, or null when no memory is left.
// Drellan exports it with ordinal 1.
IFileFileSystem* CreateFileFileSystem();

}  // namespace FSNS
