/*
 * Opens one store file read-only through COpenedStore and reads its items under the wrapper's
 * mutex, reporting to whichever log definitions the plug-in links.
 */
#include "plugins/common/helper/file_system_wrapper.h"

#include "plugins/common/helper/store_wrapper_log.h"

// The store library's ordinal 1.
extern "C" IFileFileSystem* CreateFileFileSystem();

namespace PluginNS {

bool CFileSystemWrapper::Open(const std::wstring& path, int /*mode*/) {
  std::lock_guard<std::mutex> guard(lock_);
  if (store_.Store() != nullptr) return false;  // one open per wrapper, successful or not
  const bool opened = store_.Open(CreateFileFileSystem, path, true);
  // No item view follows both a missing store object and a failed open; an already-open wrapper
  // returned before logging.
  if (store_.Items() == nullptr) LogStoreOpenError();
  return opened;
}

bool CFileSystemWrapper::ReadNamedItem(const std::string& name, std::string& itemName, std::string& data) {
  std::lock_guard<std::mutex> guard(lock_);
  return store_.ReadItem(name, data, &itemName);
}

bool CFileSystemWrapper::ReadItem(const std::string& name, std::string& data) {
  // Logged before the lookup, so reading a missing item is logged too.
  LogStoreRead(name);
  std::string itemName;
  return ReadNamedItem(name, itemName, data);
}

}  // namespace PluginNS
