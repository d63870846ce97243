#include "store/file_system_wrapper.h"

#include <climits>

#include "store/file_file_system.h"

namespace UpdaterNS {

bool CFileSystemWrapper::Open(const std::wstring& path, int readOnly) {
  // A store object left by an earlier failed Open is given back by the new one.
  if (IsOpen()) return false;
  return store_.Open(FSNS::CreateFileFileSystem, path, readOnly != 0);
}

bool CFileSystemWrapper::WriteItem(const std::string& name, const std::string& data) {
  if (!IsOpen() || data.size() > static_cast<size_t>(INT32_MAX)) return false;
  // The factory made the engine's own store object; its ReplaceItem keeps the old item until the new one
  // is stored, which removing first and adding then could not.
  auto* engine = static_cast<FSNS::CFileFileSystem*>(store_.Store());
  return engine->ReplaceItem(name.c_str(), data.data(), static_cast<int32_t>(data.size()));
}

bool CFileSystemWrapper::RemoveItem(const std::string& name) {
  return IsOpen() && store_.Items()->RemoveItem(name.c_str());
}

bool CFileSystemWrapper::Exists(const std::string& name) {
  return IsOpen() && store_.Items()->Exists(name.c_str());
}

bool CFileSystemWrapper::CreateEnum(IFileItemEnum** items) {
  if (items == nullptr) return false;
  *items = nullptr;
  if (!IsOpen()) return false;
  store_.Items()->CreateEnum(items);
  return true;
}

}  // namespace UpdaterNS
