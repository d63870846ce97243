// Test support: a fresh folder per test, store files made through the store library, a counting fake of
// the host's shortcut listener, and a fixture that loads Tramble.dll beside the stand-in host the way the
// host does and calls its objects by slot.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/destroy_self.h"
#include "base/unique_handles.h"
#include "host/services_test_api.h"
#include "plugins/common/mini_com.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"

namespace tramble_test {

namespace fs = std::filesystem;

using pravik_test::TempFolder;

// Creates a store file holding the items (name -> content) through Drellan.dll's ordinal 1.
bool WriteStore(const fs::path& path, const std::map<std::string, std::string>& items);

using pravik_test::ReadFileBytes;
void WriteFileBytes(const fs::path& path, const std::string& bytes);

// The entries of a table text as "function|window|view|key" joined by ";", sorted.
std::string Entries(const std::string& text);

// A user's own table as a person would keep it (about 900 bytes, laid out by hand): 12 entries, two of
// them for page rows ("CreateNewEditor" in "main" on CTRL+K, "ReplySelectedMail" in "main" on
// CTRL+SHIFT+R) and ten for functions of the user's own ("MyMacro01" to "MyMacro10").
const std::string& TwelveEntryUserTable();

// The host's shortcut listener: counts its references, how often they dropped to zero (where a real host
// object would be gone) and records every OnHotKeyChanged as "view|window|function|key". Its table of
// operations is the host's: slots 0 to 3 counting, 4 the change. Slot 0 never destroys it: a test owns it.
class CountingListener : public pravik::CNeverDestroySelfT<CountingListener> {
 public:
  virtual int32_t AddRef();
  virtual int32_t Release();
  virtual bool QueryInterface(int32_t, int32_t);
  virtual void OnHotKeyChanged(const char* view, const char* window, const char* function,
                               const char* key);  // 4

  int32_t refs() const { return refs_; }
  int timesFreed() const { return timesFreed_; }
  const std::vector<std::string>& calls() const { return calls_; }
  IMiniComBase* AsBase() { return reinterpret_cast<IMiniComBase*>(this); }

 private:
  int32_t refs_ = 0;
  int timesFreed_ = 0;
  std::vector<std::string> calls_;
};

// Each test gets fresh services (all present), a data folder "data" and an application folder "app" in a
// fresh temporary folder, and a Tramble.dll loaded by Load() and unloaded by Unload() or at the end.
class TrambleHostTest : public ::testing::Test {
 protected:
  TrambleHostTest();
  ~TrambleHostTest() override;

  void SetUp() override;
  void TearDown() override;

  fs::path DataDir() const { return folder_.path() / "data"; }
  fs::path AppDir() const { return folder_.path() / "app"; }
  fs::path UserFolder() const { return DataDir() / "Pravik"; }
  fs::path UserFile() const { return UserFolder() / "hotkey.json"; }
  // config.fs in the application folder with one item "hotkey.json".
  void WriteDefaults(const std::string& text);
  // The user's own "hotkey.json", its folder made first.
  void WriteUserTable(const std::string& text);

  void Load();
  void Unload();
  bool loaded() const { return static_cast<bool>(module_); }

  // A plug-in object made by the registered factory, with the host's first reference; null if none.
  IMiniComBase* CreatePlugin();
  // The table text through ITramble slot 5; releases the string object.
  std::string TableText(IMiniComBase* plugin);
  void SetListener(IMiniComBase* plugin, IMiniComBase* listener);
  // Makes a plug-in object, reads the table text and releases the object.
  std::string LoadedTableText();

  TempFolder folder_;

 private:
  pravik::UniqueHmodule module_;
};

}  // namespace tramble_test
