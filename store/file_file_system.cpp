/*
 * Binds the store engine to one file: Open and Create each open the file through a nibble-swapping
 * stream and hand it to the base store, and Release closes that stream before destroying the
 * object.
 */
#include "store/file_file_system.h"

#include <cstring>
#include <new>

#include "store/file_stream.h"

namespace FSNS {

bool CFileFileSystem::Open(const wchar_t* path, bool readOnly) {
  // used_ is set before the file opens, so even a failed Open uses up the object.
  if (used_) return false;
  used_ = true;
  std::unique_ptr<IFileStream, StreamDeleter> stream(
      COrvoFileStream::OpenPath(path, readOnly ? L"rb" : L"r+b"));
  try {
    return OpenStore(std::move(stream), readOnly);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CFileFileSystem::Create(const wchar_t* path, uint16_t blockEntries) {
  if (used_ || blockEntries == 0) return false;
  used_ = true;
  std::unique_ptr<IFileStream, StreamDeleter> stream(COrvoFileStream::OpenPath(path, L"w+b"));
  return CreateStore(std::move(stream), blockEntries);
}

void CFileFileSystem::Release() {
  // Callers close first; a file still open would otherwise stay open until the process ends.
  CFileSystem::Close();
  DestroySelf(1);
}

void* CFileFileSystem::QueryInterface(const char* name) {
  // A null name or any other name gives null.
  if (name != nullptr && std::strcmp(name, "IFileSystem") == 0) return static_cast<IFileSystem*>(this);
  return nullptr;
}

IFileFileSystem* CreateFileFileSystem() { return new (std::nothrow) CFileFileSystem(); }

}  // namespace FSNS
