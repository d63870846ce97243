/*
 * Test helpers for the Tramble fixture: they write store files through Drellan.dll, write raw
 * files, reduce table text to sorted entry strings, count a fake listener's references, and load
 * and unload Tramble.dll and call plug-in slots. SetUp installs every service and both folders
 * before any Load, Unload runs pending host tasks before freeing the library, and TearDown unloads
 * before clearing services. The slot calls go through CallSlot on raw objects, so each caller must
 * pass an object of the expected layout.
 */
#include "plugins/hotkey/tests/support/tramble_host.h"

#include <fstream>

#include "base/unique_release_ptr.h"
#include "host/raw_slot_call.h"
#include "host/services_test_api.h"
#include "plugins/hotkey/hotkey_table.h"
#include "store/store_interfaces.h"

namespace tramble_test {

namespace {

const char kPluginId[] = "com.pravik.app.tramble";

}  // namespace

bool WriteStore(const fs::path& path, const std::map<std::string, std::string>& items) {
  // Declared before the store, so it is destroyed after it, and Drellan.dll stays loaded while the
  // store is released.
  const pravik::UniqueHmodule drellan(LoadLibraryW(L"Drellan.dll"));
  if (!drellan) return false;
  auto create = reinterpret_cast<CreateFileFileSystemFn>(
      reinterpret_cast<void*>(GetProcAddress(drellan.get(), MAKEINTRESOURCEA(1))));
  bool ok = false;
  // A missing ordinal 1 leaves create null, and the function returns false without touching the
  // path.
  if (const pravik::UniqueReleasePtr<IFileFileSystem> store{create != nullptr ? create() : nullptr}) {
    if (store->Create(path.wstring().c_str(), 64)) {
      if (auto* itemStore = static_cast<IFileSystem*>(store->QueryInterface("IFileSystem"))) {
        // True only when the store is created, its IFileSystem is found and every AddItem
        // succeeds; an empty map gives true with an empty store.
        ok = true;
        for (const auto& item : items) {
          const auto size = static_cast<int32_t>(item.second.size());
          if (!itemStore->AddItem(item.first.c_str(), item.second.data(), size)) ok = false;
        }
        // Closed even when an item failed, so the file is not left open for the next case.
        itemStore->Close();
      }
    }
  }
  return ok;
}

void WriteFileBytes(const fs::path& path, const std::string& bytes) {
  // Binary and truncating, so the bytes land exactly as given, with no line-end translation; a
  // failed open is not reported.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Entries(const std::string& text) {
  HotKeyTable table;
  ParseHotKeyTable(text, table);
  // Used as a sorted set: duplicate entries collapse, and file order does not matter. For example,
  // "reply|read||CTRL+R" follows "new|main|list|CTRL+N".
  std::map<std::string, int> sorted;
  for (const auto& item : table) {
    const HotKeyEntry& e = item.second;
    sorted[e.function + "|" + e.window + "|" + e.view + "|" + e.key] = 0;
  }
  std::string joined;
  // A ";" goes before every line but the first, and an empty table gives "".
  for (const auto& line : sorted) joined += (joined.empty() ? "" : ";") + line.first;
  return joined;
}

const std::string& TwelveEntryUserTable() {
  static const std::string text = [] {
    std::string table =
        "[\n"
        "  {\"function\": \"CreateNewEditor\", \"window\": \"main\", \"view\": \"frame\", "
        "\"key\": \"CTRL+K\"},\n"
        "  {\"function\": \"ReplySelectedMail\", \"window\": \"main\", \"view\": \"list\", "
        "\"key\": \"CTRL+SHIFT+R\"}";
    for (int i = 1; i <= 10; ++i) {
      // Zero-padded so the names run "MyMacro01" to "MyMacro10"; the key numbers are not padded
      // (F1 to F10).
      const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
      table += ",\n  {\"function\": \"MyMacro" + number +
               "\", \"window\": \"main\", \"view\": \"frame\", \"key\": \"CTRL+SHIFT+F" + std::to_string(i) +
               "\"}";
    }
    return table + "\n]\n";
  }();
  return text;
}

int32_t CountingListener::AddRef() { return ++refs_; }
int32_t CountingListener::Release() {
  // Only the drop to zero is counted; the object is never freed, and the test keeps owning it.
  if (--refs_ == 0) ++timesFreed_;
  return refs_;
}
bool CountingListener::QueryInterface(int32_t, int32_t) { return false; }
void CountingListener::OnHotKeyChanged(const char* view, const char* window, const char* function,
                                       const char* key) {
  calls_.push_back(std::string(view) + "|" + window + "|" + function + "|" + key);
}

TrambleHostTest::TrambleHostTest() : folder_("host") {}

TrambleHostTest::~TrambleHostTest() = default;

void TrambleHostTest::SetUp() {
  fs::create_directories(DataDir());
  fs::create_directories(AppDir());
  OskenarInstallNotificationService(true);
  OskenarInstallLanguageService(true);
  OskenarInstallUiLibService(true);
  OskenarSetAppPaths(DataDir().wstring().c_str(), AppDir().wstring().c_str());
}

void TrambleHostTest::TearDown() {
  Unload();
  OskenarClearServices();
}

void TrambleHostTest::WriteDefaults(const std::string& text) {
  ASSERT_TRUE(WriteStore(AppDir() / "config.fs", {{"hotkey.json", text}}));
}

void TrambleHostTest::WriteUserTable(const std::string& text) {
  fs::create_directories(UserFolder());
  WriteFileBytes(UserFile(), text);
}

void TrambleHostTest::Load() {
  // One library at a time: a second Load without Unload fails the test.
  ASSERT_FALSE(module_);
  module_.reset(LoadLibraryW(L"Tramble.dll"));
  ASSERT_TRUE(module_) << "LoadLibrary failed: " << GetLastError();
}

void TrambleHostTest::Unload() {
  if (!module_) return;
  // Tasks hold code of the library: run them while it is there.
  OskenarRunTasks();
  module_.reset();
}

IMiniComBase* TrambleHostTest::CreatePlugin() { return OskenarCreatePlugin(kPluginId); }

std::string TrambleHostTest::TableText(IMiniComBase* plugin) {
  IMiniComBase* text = nullptr;
  CallSlot<void>(plugin, 5, &text);
  if (text == nullptr) return "<no string>";
  // The text is copied before the string object is released, because the characters may belong to
  // that object.
  const char* chars = OskenarDllStringText(text);
  std::string copy = chars != nullptr ? chars : "<not a string>";
  OskenarReleaseObject(text);
  return copy;
}

void TrambleHostTest::SetListener(IMiniComBase* plugin, IMiniComBase* listener) {
  CallSlot<void>(plugin, 4, listener);
}

std::string TrambleHostTest::LoadedTableText() {
  IMiniComBase* plugin = CreatePlugin();
  if (plugin == nullptr) return "<no plug-in>";
  std::string text = TableText(plugin);
  OskenarReleaseObject(plugin);
  return text;
}

}  // namespace tramble_test
