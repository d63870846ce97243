// The table object itself, built in this process against the stand-in host: what start-up leaves in it,
// the listener rules, and the setters that must not reach the listener or the files.
#include "plugins/hotkey/hotkey_config_manager_impl.h"

#include <memory>

#include "plugins/hotkey/tests/support/tramble_host.h"

namespace tramble_test {
namespace {

// Two entries share the function "open" in different windows and one is "send", so start-up gives
// three entries but only two function keys.
const char kDefaults[] =
    R"([{"function":"open","window":"main","view":"m","key":"CTRL+O"},
        {"function":"open","window":"read","view":"r","key":"CTRL+SHIFT+O"},
        {"function":"send","window":"compose","view":"c","key":"CTRL+ENTER"}])";

// Every table in these tests starts from kDefaults, unless a test also writes a user table before
// building one.
class ConfigManagerTest : public TrambleHostTest {
 protected:
  void SetUp() override {
    TrambleHostTest::SetUp();
    WriteDefaults(kDefaults);
  }
};

// The default text comes back byte for byte, and the user file path points into the fixture's data
// folder.
TEST_F(ConfigManagerTest, StartUpFillsEveryField) {
  CHotKeyConfigManagerImpl table;
  EXPECT_EQ(kDefaults, table.GetDefaultText());
  EXPECT_EQ(UserFile().wstring(), table.GetUserFilePath());
  EXPECT_EQ(3u, table.GetEntries().size());
  EXPECT_EQ(64u, table.GetKeyNames().size());
  EXPECT_EQ(39u, table.GetOccupiedKeys().size());
  const FunctionKeyMap& keys = table.GetFunctionKeys();
  ASSERT_EQ(2u, keys.size());
  // Two windows of one function leave the key of whichever entry came last.
  EXPECT_TRUE(keys.at("open") == "CTRL+O" || keys.at("open") == "CTRL+SHIFT+O") << keys.at("open");
  EXPECT_EQ("CTRL+ENTER", keys.at("send"));
}

// The user file's path is built by joining, never by doubling a separator the host's folder ends in.
TEST_F(ConfigManagerTest, UserFilePathJoinsOneSeparator) {
  // The expected path has exactly one backslash before the subfolder, so the host folder is tried
  // both without and with a trailing one.
  const std::wstring data = DataDir().wstring();
  const std::wstring expected = data + L"\\Pravik\\hotkey.json";
  for (const std::wstring& hostFolder : {data, data + L"\\"}) {
    SCOPED_TRACE(std::string(hostFolder.begin(), hostFolder.end()));
    // The host folder is set again before each table is built, because construction reads it.
    OskenarSetAppPaths(hostFolder.c_str(), AppDir().wstring().c_str());
    CHotKeyConfigManagerImpl table;
    EXPECT_EQ(expected, table.GetUserFilePath());
  }
}

TEST_F(ConfigManagerTest, UserEntriesWinAndDefaultsStayText) {
  // One user entry replaces all three defaults in the entries and in the function keys, while the
  // default text is still kept as read.
  WriteUserTable(R"([{"function":"quit","window":"main","view":"","key":"CTRL+Q"}])");
  CHotKeyConfigManagerImpl table;
  EXPECT_EQ(kDefaults, table.GetDefaultText());
  EXPECT_EQ(1u, table.GetEntries().size());
  EXPECT_EQ((FunctionKeyMap{{"quit", "CTRL+Q"}}), table.GetFunctionKeys());
}

TEST_F(ConfigManagerTest, NotifyReachesTheHeldListenerOnly) {
  CHotKeyConfigManagerImpl table;
  // With no listener held, notifying must simply do nothing.
  table.NotifyListener("view", "window", "function", "key");  // nobody listens
  CountingListener listener;
  table.SetListener(reinterpret_cast<IHotKeyChangeListener*>(listener.AsBase()));
  table.NotifyListener("v", "w", "f", "CTRL+K");
  // Each call is recorded as its four arguments joined by "|", in the order given, so empty
  // strings give "|||".
  table.NotifyListener("", "", "", "");
  EXPECT_EQ((std::vector<std::string>{"v|w|f|CTRL+K", "|||"}), listener.calls());
  // Clearing the listener stops further calls, and a count of zero shows the table dropped its
  // reference.
  table.SetListener(nullptr);
  table.NotifyListener("v", "w", "f", "F3");
  EXPECT_EQ(2u, listener.calls().size());
  EXPECT_EQ(0, listener.refs());
}

TEST_F(ConfigManagerTest, DestructionReleasesTheListenerOnce) {
  CountingListener listener;
  // The host holds one reference; setting the same listener twice leaves two, and destroying the
  // table brings it back to one without freeing it.
  listener.AddRef();  // the host's own reference
  {
    CHotKeyConfigManagerImpl table;
    table.SetListener(reinterpret_cast<IHotKeyChangeListener*>(listener.AsBase()));
    table.SetListener(reinterpret_cast<IHotKeyChangeListener*>(listener.AsBase()));
    EXPECT_EQ(2, listener.refs());
  }
  EXPECT_EQ(1, listener.refs());
  EXPECT_EQ(0, listener.timesFreed());
}

TEST_F(ConfigManagerTest, SettersChangeOnlyTheirField) {
  CHotKeyConfigManagerImpl table;
  CountingListener listener;
  table.SetListener(reinterpret_cast<IHotKeyChangeListener*>(listener.AsBase()));
  const FunctionKeyMap keysBefore = table.GetFunctionKeys();
  const std::string fileBefore = ReadFileBytes(UserFile());

  HotKeyTable replacement;
  // The table's own entries are passed back into SetEntries to check that assigning a field from
  // itself keeps it.
  table.ParseEntries(R"([{"function":"x","window":"y","view":"z","key":"F4"}])", replacement);
  table.SetEntries(replacement);
  table.SetEntries(table.GetEntries());
  // ToJsonText writes each entry's keys in alphabetical order, separated by ", ".
  EXPECT_EQ(R"([{"function": "x", "key": "F4", "view": "z", "window": "y"}])", table.ToJsonText());
  // Replacing the entries does not rebuild the function keys, which still hold what start-up gave
  // them.
  EXPECT_EQ(keysBefore, table.GetFunctionKeys());

  table.SetFunctionKeys(FunctionKeyMap{{"x", "F4"}});
  table.SetFunctionKeys(table.GetFunctionKeys());
  EXPECT_EQ((FunctionKeyMap{{"x", "F4"}}), table.GetFunctionKeys());

  // None of the setters notified the listener or wrote the user file: they change memory only.
  EXPECT_TRUE(listener.calls().empty());
  EXPECT_EQ(fileBefore, ReadFileBytes(UserFile()));
  table.SetListener(nullptr);
}

TEST_F(ConfigManagerTest, WriteTextFileReplacesTheFileQuietly) {
  CHotKeyConfigManagerImpl table;
  // The user file is replaced with "[]". The two writes after it, to a path in missing folders and
  // to an empty path, must return without throwing.
  table.WriteTextFile(table.GetUserFilePath(), "[]");
  EXPECT_EQ("[]", ReadFileBytes(UserFile()));
  table.WriteTextFile((folder_.path() / "no" / "such" / "file").wstring(), "[]");
  table.WriteTextFile(L"", "[]");
  // The table in memory is not touched by writing.
  EXPECT_EQ(3u, table.GetEntries().size());
}

TEST_F(ConfigManagerTest, ParseEntriesKeepsTheTargetForAnEmptyText) {
  CHotKeyConfigManagerImpl table;
  HotKeyTable target = table.GetEntries();
  // An empty text leaves the target as it was, but "{}", which is not an array, empties it.
  table.ParseEntries("", target);
  EXPECT_EQ(3u, target.size());
  table.ParseEntries("{}", target);
  EXPECT_TRUE(target.empty());
}

}  // namespace
}  // namespace tramble_test
