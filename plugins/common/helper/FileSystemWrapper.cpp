#include "plugins/common/helper/FileSystemWrapper.h"

#ifdef PRAVIK_FS_WRAPPER_LOGGING
#include "plugins/common/helper/LogLine.h"
#endif

#include <memory>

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

struct ItemRelease {
  void operator()(IFileContentItem* item) const { item->Release(); }
};

}  // namespace

CFileSystemWrapper::~CFileSystemWrapper() {
  if (fs_) {
    fs_->Close();
    fs_ = nullptr;
  }
  if (store_) {
    store_->Release();
    store_ = nullptr;
  }
}

bool CFileSystemWrapper::Open(const std::wstring& path, int /*mode*/) {
  std::lock_guard<std::mutex> guard(lock_);
  if (fs_ || store_) return false;  // one open per wrapper, successful or not
  store_ = CreateFileFileSystem();
  bool opened = false;
  if (store_) {
    opened = store_->Open(path.c_str(), true);
    if (opened) fs_ = static_cast<IFileSystem*>(store_->QueryInterface("IFileSystem"));
  }
  if (!fs_) LogOpenError();
  return opened;
}

bool CFileSystemWrapper::ReadNamedItem(const std::string& name, std::string& itemName, std::string& data) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!fs_) return false;
  IFileContentItem* opened = nullptr;
  fs_->OpenItem(name.c_str(), &opened);
  if (!opened) return false;
  // Released on every way out, a failed copy included.
  std::unique_ptr<IFileContentItem, ItemRelease> item(opened);
  const char* stored = item->GetName();
  itemName = stored ? stored : "";
  const int32_t size = item->GetSize();
  if (size <= 0) return true;
  const void* bytes = item->GetData();
  if (!bytes) return false;
  data.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
  return true;
}

bool CFileSystemWrapper::ReadItem(const std::string& name, std::string& data) {
  LogRead(name);
  std::string itemName;
  return ReadNamedItem(name, itemName, data);
}
