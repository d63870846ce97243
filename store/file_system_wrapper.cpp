#include "store/file_system_wrapper.h"

#include <climits>

#include "store/file_file_system.h"

CFileSystemWrapper::~CFileSystemWrapper() {
  if (fileSystem_ != nullptr) fileSystem_->Close();
  fileSystem_ = nullptr;
  if (store_ != nullptr) store_->Release();
  store_ = nullptr;
}

bool CFileSystemWrapper::Open(const std::wstring& path, int readOnly) {
  if (fileSystem_ != nullptr) return false;
  if (store_ != nullptr) {  // left by an earlier failed Open
    store_->Release();
    store_ = nullptr;
  }
  store_ = FSNS::CreateFileFileSystem();
  if (store_ == nullptr) return false;
  if (!store_->Open(path.c_str(), readOnly != 0)) return false;
  fileSystem_ = static_cast<IFileSystem*>(store_->QueryInterface("IFileSystem"));
  return true;
}

bool CFileSystemWrapper::ReadItem(const std::string& name, std::string& content) {
  if (fileSystem_ == nullptr) return false;
  IFileContentItem* item = nullptr;
  fileSystem_->OpenItem(name.c_str(), &item);  // only whether an item came out matters
  if (item == nullptr) return false;
  const int32_t size = item->GetSize();
  if (size > 0) content.assign(static_cast<const char*>(item->GetData()), static_cast<size_t>(size));
  item->Release();
  return true;
}

bool CFileSystemWrapper::WriteItem(const std::string& name, const std::string& data) {
  if (fileSystem_ == nullptr || data.size() > static_cast<size_t>(INT32_MAX)) return false;
  // The factory made the engine's own store object; its ReplaceItem keeps the old item until the new one
  // is stored, which removing first and adding then could not.
  auto* engine = static_cast<FSNS::CFileFileSystem*>(store_);
  return engine->ReplaceItem(name.c_str(), data.data(), static_cast<int32_t>(data.size()));
}

bool CFileSystemWrapper::RemoveItem(const std::string& name) {
  return fileSystem_ != nullptr && fileSystem_->RemoveItem(name.c_str());
}

bool CFileSystemWrapper::Exists(const std::string& name) {
  return fileSystem_ != nullptr && fileSystem_->Exists(name.c_str());
}

bool CFileSystemWrapper::CreateEnum(IFileItemEnum** items) {
  if (items == nullptr) return false;
  *items = nullptr;
  if (fileSystem_ == nullptr) return false;
  fileSystem_->CreateEnum(items);
  return true;
}
