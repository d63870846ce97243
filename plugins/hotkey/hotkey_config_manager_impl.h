// The one shortcut table of the library. Built on first use: key names, refused combinations, then the
// table loaded from the user's file or the defaults (see user_files.h).
#pragma once

#include "base/ref_ptr.h"
#include "plugins/common/singleton_support.h"
#include "plugins/hotkey/hotkey_config_manager.h"

class CHotKeyConfigManagerImpl : public IHotKeyConfigManager,
                                 public CSingletonSupportT<CHotKeyConfigManagerImpl> {
 public:
  // Public so that tests can build an instance of their own against the stand-in host; the library uses
  // GetInstance only.
  CHotKeyConfigManagerImpl();
  ~CHotKeyConfigManagerImpl() override;
  CHotKeyConfigManagerImpl(const CHotKeyConfigManagerImpl&) = delete;
  CHotKeyConfigManagerImpl& operator=(const CHotKeyConfigManagerImpl&) = delete;

  void NotifyListener(std::string view, std::string window, std::string function, std::string key) override;
  std::string ToJsonText() override;
  const HotKeyTable& GetEntries() override { return entries_; }
  void SetEntries(const HotKeyTable& entries) override;
  void ParseEntries(const std::string& text, HotKeyTable& target) override;
  void SetListener(IHotKeyChangeListener* listener) override;
  std::wstring GetUserFilePath() override { return userFilePath_; }
  std::string GetDefaultText() override { return defaultText_; }
  void WriteTextFile(std::wstring path, std::string text) override;
  const KeyNameMap& GetKeyNames() override { return keyNames_; }
  const FunctionKeyMap& GetFunctionKeys() override { return functionKeys_; }
  void SetFunctionKeys(const FunctionKeyMap& functionKeys) override;
  const OccupiedKeySet& GetOccupiedKeys() override { return occupiedKeys_; }
  bool UserFileUnreadAtStart() override { return userFileUnreadAtStart_; }
  FileRead ReadUserTable(HotKeyTable& target) override;

 private:
  // The start-up rule: the user's file if it yields entries (a leading byte-order mark is passed over),
  // else the defaults, copied over that file unless it is there but could not be read.
  void LoadTable();

  HotKeyTable entries_;
  HotKeyTable defaultEntries_;  // parsed only when the user's file gave no entries
  pravik::RefPtr<IHotKeyChangeListener> listener_;
  std::wstring userFilePath_;
  std::string defaultText_;  // exactly as stored
  KeyNameMap keyNames_;
  FunctionKeyMap functionKeys_;
  OccupiedKeySet occupiedKeys_;
  bool userFileUnreadAtStart_ = false;
};
