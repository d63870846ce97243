#include "plugins/hotkey/hotkey_config_manager_impl.h"

#include "plugins/common/helper/file_system_wrapper.h"
#include "plugins/hotkey/file_io.h"
#include "plugins/hotkey/user_files.h"

namespace {

const char kDefaultsStore[] = "config.fs";
const char kTableItem[] = "hotkey.json";
const char kUserTableFile[] = "hotkey.json";

// Editors on Windows often start a UTF-8 file with a byte-order mark; the JSON reader would refuse it.
void DropByteOrderMark(std::string& text) {
  static const char kMark[] = "\xEF\xBB\xBF";
  if (text.compare(0, 3, kMark) == 0) text.erase(0, 3);
}

}  // namespace

IHotKeyConfigManager* GetHotKeyConfigManager() { return &CHotKeyConfigManagerImpl::GetInstance(); }

CHotKeyConfigManagerImpl::CHotKeyConfigManagerImpl()
    : keyNames_(MakeKeyNames()), occupiedKeys_(MakeOccupiedKeys()) {
  defaultText_ = ReadDefaultHotKeys();
  // Without a data folder from the host there is no user file: nothing is read from or written to the
  // process's current folder.
  const std::wstring folder = GetUserDataFolder();
  if (!folder.empty()) userFilePath_ = JoinPath(folder, std::string(kUserTableFile));
  LoadTable();
}

CHotKeyConfigManagerImpl::~CHotKeyConfigManagerImpl() {
  occupiedKeys_.clear();
  functionKeys_.clear();
  keyNames_.clear();
  listener_.reset();
}

void CHotKeyConfigManagerImpl::LoadTable() {
  // A file that is there but could not be read still holds the user's table: the defaults serve this run
  // only, and the file is left alone.
  userFileUnreadAtStart_ = ReadUserTable(entries_) == FileRead::kUnreadable;
  AddFunctionKeys(entries_, functionKeys_);
  if (!entries_.empty()) return;

  const std::wstring storePath = GetAppFilePath(kDefaultsStore);
  PluginNS::CFileSystemWrapper store;
  if (!storePath.empty() && store.Open(storePath, 0)) {
    std::string defaults;
    store.ReadItem(kTableItem, defaults);
    ParseHotKeyTable(defaults, defaultEntries_);
    AddFunctionKeys(defaultEntries_, functionKeys_);
    if (!userFilePath_.empty() && !userFileUnreadAtStart_) WriteWholeFile(userFilePath_, defaults);
  }
  entries_ = defaultEntries_;
}

FileRead CHotKeyConfigManagerImpl::ReadUserTable(HotKeyTable& target) {
  std::string text;
  const FileRead read = ReadWholeFile(userFilePath_, text);
  DropByteOrderMark(text);
  ParseHotKeyTable(text, target);
  return read;
}

void CHotKeyConfigManagerImpl::NotifyListener(std::string view, std::string window, std::string function,
                                              std::string key) {
  if (listener_ == nullptr) return;
  listener_->OnHotKeyChanged(view.c_str(), window.c_str(), function.c_str(), key.c_str());
}

std::string CHotKeyConfigManagerImpl::ToJsonText() { return HotKeyTableToJson(entries_); }

void CHotKeyConfigManagerImpl::SetEntries(const HotKeyTable& entries) {
  if (&entries != &entries_) entries_ = entries;
}

void CHotKeyConfigManagerImpl::ParseEntries(const std::string& text, HotKeyTable& target) {
  ParseHotKeyTable(text, target);
}

void CHotKeyConfigManagerImpl::SetListener(IHotKeyChangeListener* listener) { listener_.reset(listener); }

void CHotKeyConfigManagerImpl::WriteTextFile(std::wstring path, std::string text) {
  WriteWholeFile(path, text);
}

void CHotKeyConfigManagerImpl::SetFunctionKeys(const FunctionKeyMap& functionKeys) {
  if (&functionKeys != &functionKeys_) functionKeys_ = functionKeys;
}
