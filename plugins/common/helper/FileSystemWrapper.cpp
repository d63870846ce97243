#include "plugins/common/helper/FileSystemWrapper.h"

#ifdef PRAVIK_FS_WRAPPER_LOGGING
#include "plugins/common/helper/LogLine.h"
#endif

// The store library's ordinal 1.
extern "C" IFileFileSystem* CreateFileFileSystem();

namespace {

#ifdef PRAVIK_FS_WRAPPER_LOGGING
// The source position the log lines name; fixed so that lines read the same on every build machine.
const char kSourcePath[] = "helper\\FileSystemWrapper.cpp";
#endif

void LogOpenError() {
#ifdef PRAVIK_FS_WRAPPER_LOGGING
  LogLine(kSourcePath, "CFileSystemWrapper::Open", 35, kLogError) << "open fs error.";
#endif
}

void LogRead(const std::string& name) {
#ifdef PRAVIK_FS_WRAPPER_LOGGING
  LogLine(kSourcePath, "CFileSystemWrapper::Read", 219, kLogDebug) << "read:" << name;
#else
  (void)name;
#endif
}

}  // namespace

bool CFileSystemWrapper::Open(const std::wstring& path, int /*mode*/) {
  std::lock_guard<std::mutex> guard(lock_);
  if (store_.Store() != nullptr) return false;  // one open per wrapper, successful or not
  const bool opened = store_.Open(CreateFileFileSystem, path, true);
  if (store_.Items() == nullptr) LogOpenError();
  return opened;
}

bool CFileSystemWrapper::ReadNamedItem(const std::string& name, std::string& itemName, std::string& data) {
  std::lock_guard<std::mutex> guard(lock_);
  return store_.ReadItem(name, data, &itemName);
}

bool CFileSystemWrapper::ReadItem(const std::string& name, std::string& data) {
  LogRead(name);
  std::string itemName;
  return ReadNamedItem(name, itemName, data);
}
