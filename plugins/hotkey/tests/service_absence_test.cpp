// Every host service or UI object missing in turn: the library loads, answers and unloads without a crash,
// and never falls back to the process's current folder.
#include <functional>

#include "plugins/hotkey/tests/support/tramble_host.h"

namespace tramble_test {
namespace {

const char kDefaults[] = R"([{"function":"f","window":"w","view":"","key":"F2"}])";
const char kDefaultText[] = R"([{"function": "f", "key": "F2", "view": "", "window": "w"}])";

const char kDecoy[] = R"([{"function":"decoy","window":"w","view":"","key":"F3"}])";

// Makes folder the process's current folder for its life.
class CurrentFolder {
 public:
  explicit CurrentFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
  ~CurrentFolder() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
  }

 private:
  fs::path previous_;
};

struct AbsenceCase {
  const char* name;
  std::function<void(const fs::path& data, const fs::path& app)> removeService;
  const char* table;     // what GetHotKeyTable answers
  bool userFileWritten;  // data\Pravik\hotkey.json holds the defaults afterwards
  int subscriptions;     // per event while loaded
};

class ServiceAbsenceTest : public TrambleHostTest {};

TEST_F(ServiceAbsenceTest, EachMissingServiceDisablesOnlyItsFeature) {
  const auto parts = [](unsigned missing) {
    return [missing](const fs::path&, const fs::path&) { OskenarSetUiParts(kOskenarUiAll & ~missing); };
  };
  const AbsenceCase cases[] = {
      {"no notification service",
       [](const fs::path&, const fs::path&) { OskenarInstallNotificationService(false); }, kDefaultText, true,
       0},
      {"no language service", [](const fs::path&, const fs::path&) { OskenarInstallLanguageService(false); },
       kDefaultText, true, 1},
      {"no UI library service", [](const fs::path&, const fs::path&) { OskenarInstallUiLibService(false); },
       "[]", false, 1},
      {"no UI root", parts(kOskenarUiRoot), "[]", false, 1},
      {"no environment", parts(kOskenarUiEnvironment), "[]", false, 1},
      {"no application paths", parts(kOskenarUiAppPaths), "[]", false, 1},
      {"no task queue", parts(kOskenarUiTaskQueue), kDefaultText, true, 1},
      {"no hint presenter", parts(kOskenarUiHints), kDefaultText, true, 1},
      {"no data folder",
       [](const fs::path&, const fs::path& app) { OskenarSetAppPaths(nullptr, app.wstring().c_str()); },
       kDefaultText, false, 1},
      {"no application folder",
       [](const fs::path& data, const fs::path&) { OskenarSetAppPaths(data.wstring().c_str(), nullptr); },
       "[]", false, 1},
      {"empty data folder",
       [](const fs::path&, const fs::path& app) { OskenarSetAppPaths(L"", app.wstring().c_str()); },
       kDefaultText, false, 1},
      {"empty application folder",
       [](const fs::path& data, const fs::path&) { OskenarSetAppPaths(data.wstring().c_str(), L""); }, "[]",
       false, 1},
  };
  // The process runs in a folder of its own holding a decoy config.fs: nothing may be read from it or
  // written to it when the host gives no folder.
  const fs::path current = folder_.path() / "current";
  fs::create_directories(current);
  ASSERT_TRUE(WriteStore(current / "config.fs", {{"hotkey.json", kDecoy}}));
  const CurrentFolder inCurrent(current);
  WriteDefaults(kDefaults);
  for (const AbsenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    fs::remove_all(UserFolder(), ignored);
    OskenarInstallNotificationService(true);
    OskenarInstallLanguageService(true);
    OskenarInstallUiLibService(true);
    OskenarSetAppPaths(DataDir().wstring().c_str(), AppDir().wstring().c_str());
    c.removeService(DataDir(), AppDir());

    Load();
    EXPECT_EQ(c.subscriptions, OskenarSubscriptionCount("app.onexit"));
    EXPECT_EQ(c.subscriptions, OskenarSubscriptionCount("core.ui.systemsetting"));
    EXPECT_EQ(c.table, LoadedTableText());
    OskenarFireEvent("core.ui.systemsetting", 0);
    OskenarFireEvent("app.onexit", 0);
    Unload();

    EXPECT_EQ(c.userFileWritten, fs::exists(UserFile()));
    EXPECT_FALSE(fs::exists(current / "Pravik"));
    EXPECT_FALSE(fs::exists(current / "hotkey.json"));
    EXPECT_FALSE(fs::exists(current / "link.json"));
  }
}

}  // namespace
}  // namespace tramble_test
