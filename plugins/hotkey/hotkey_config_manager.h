// The shortcut table as the rest of the library sees it. Never crosses the library boundary, so it is an
// ordinary C++ interface. Reach the one instance through GetHotKeyConfigManager().
#pragma once

#include <string>

#include "plugins/hotkey/file_io.h"
#include "plugins/hotkey/hotkey_table.h"
#include "plugins/hotkey/tramble_interfaces.h"

class IHotKeyConfigManager {
 public:
  virtual ~IHotKeyConfigManager() = default;

  // Calls the held listener once with the four texts (in this order); does nothing without a listener.
  virtual void NotifyListener(std::string view, std::string window, std::string function,
                              std::string key) = 0;
  virtual std::string ToJsonText() = 0;
  virtual const HotKeyTable& GetEntries() = 0;
  // Replaces the entries; the function keys, the listener and the files stay as they are.
  virtual void SetEntries(const HotKeyTable& entries) = 0;
  // ParseHotKeyTable; uses no state of the instance.
  virtual void ParseEntries(const std::string& text, HotKeyTable& target) = 0;
  // Takes a reference to the new listener before releasing the old one; null clears it.
  virtual void SetListener(IHotKeyChangeListener* listener) = 0;
  virtual std::wstring GetUserFilePath() = 0;
  // The default table exactly as stored, read once at start-up.
  virtual std::string GetDefaultText() = 0;
  // WriteWholeFile; success is not reported.
  virtual void WriteTextFile(std::wstring path, std::string text) = 0;
  virtual const KeyNameMap& GetKeyNames() = 0;
  virtual const FunctionKeyMap& GetFunctionKeys() = 0;
  virtual void SetFunctionKeys(const FunctionKeyMap& functionKeys) = 0;
  virtual const OccupiedKeySet& GetOccupiedKeys() = 0;
  // True when start-up found the user's file there but could not read it: the entries are then not the
  // file's, and writing them over it would lose the user's table.
  virtual bool UserFileUnreadAtStart() = 0;
  // Reads the user's file now, as start-up does, into target (ParseEntries: unchanged when the file gives
  // no text).
  virtual FileRead ReadUserTable(HotKeyTable& target) = 0;
};

// The process-wide table, built (and loaded from the files) on first use. Not safe for concurrent use.
IHotKeyConfigManager* GetHotKeyConfigManager();
