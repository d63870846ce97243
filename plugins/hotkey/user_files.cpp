/*
 * Finds the folders the shortcut files live in, through the host's UI root, environment and app
 * paths, any step of which may be missing. The user data folder is the host data folder plus a
 * fixed subfolder, unless a link.json there names another path. That file is read once per
 * process, and its result is kept in globals. The default shortcuts come from one named item of a
 * store file in the application folder.
 */
#include "plugins/hotkey/user_files.h"

#include "plugins/common/helper/file_system_wrapper.h"
#include "plugins/common/json_util.h"
#include "plugins/hotkey/file_io.h"
#include "plugins/hotkey/host_access.h"
#include "store/utf_convert.h"

namespace {

const char kDataFolderName[] = "Pravik";
const char kLinkFile[] = "link.json";
const char kDefaultsStore[] = "config.fs";
const char kTableItem[] = "hotkey.json";

// Read at most once per process; empty when link.json gave nothing.
bool g_linkRead = false;
std::wstring g_linkedDataPath;

Orvo::UI::IAppPaths* HostAppPaths() {
  Orvo::UI::IUIRoot* root = HostUIRoot();
  Orvo::UI::IUIEnvironment* environment = root != nullptr ? root->GetEnvironment() : nullptr;
  return environment != nullptr ? environment->GetAppPaths() : nullptr;
}

// A host without paths gives an empty folder: nothing is then read or written relative to the current
// folder of the process.
std::wstring CopyHostPath(const wchar_t* path) {
  return path != nullptr ? std::wstring(path) : std::wstring();
}

}  // namespace

std::wstring DataPathFromLinkText(const std::string& text) {
  JsonNS::Value root;
  // Text that is not valid JSON gives an empty path, which GetUserDataFolder treats as no link.
  if (!JsonNS::Parse(text, root)) return std::wstring();
  const JsonNS::Value& dataPath = JsonNS::Member(root, "DataPath");
  return Utf8ToUtf16(JsonNS::StringView(dataPath));
}

void ReadLinkedDataPath(const std::wstring& folder) {
  if (g_linkRead) return;
  // Set before the read, so a missing or unreadable link.json is not tried again.
  g_linkRead = true;
  const std::wstring linkPath = JoinPath(folder, std::string(kLinkFile));
  if (QueryPath(linkPath) == PathKind::kMissing) return;
  g_linkedDataPath = DataPathFromLinkText(ReadWholeFile(linkPath));
}

std::wstring GetUserDataFolder() {
  Orvo::UI::IAppPaths* paths = HostAppPaths();
  const std::wstring dataDir = paths != nullptr ? CopyHostPath(paths->GetDataDir()) : std::wstring();
  std::wstring folder;
  if (!dataDir.empty()) {
    folder = JoinPath(dataDir, std::string(kDataFolderName));
    ReadLinkedDataPath(folder);
  }
  // A linked path wins even when the host gave no data folder now, since an earlier call may have
  // read it.
  if (!g_linkedDataPath.empty()) folder = g_linkedDataPath;
  if (folder.empty()) return folder;
  if (QueryPath(folder) == PathKind::kMissing) CreateOneFolder(folder);
  return folder;
}

std::wstring GetAppFolder() {
  Orvo::UI::IAppPaths* paths = HostAppPaths();
  return paths != nullptr ? CopyHostPath(paths->GetAppDir()) : std::wstring();
}

std::wstring GetAppFilePath(const std::string& name) {
  const std::wstring folder = GetAppFolder();
  return folder.empty() ? std::wstring() : JoinPath(folder, name);
}

std::string ReadDefaultHotKeys() {
  std::string text;
  const std::wstring storePath = GetAppFilePath(kDefaultsStore);
  if (storePath.empty()) return text;
  PluginNS::CFileSystemWrapper store;
  // If the store does not open, text stays empty.
  if (store.Open(storePath, 0)) {
    std::string storedName;
    store.ReadNamedItem(kTableItem, storedName, text);
  }
  return text;
}
