// The plug-ins' store wrapper over a counting stand-in of the store library. Built twice: with the log
// lines (the category plug-in's copy) and without (the shortcut plug-in's copy).
#include "plugins/common/helper/file_system_wrapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "plugins/common/tests/fake_store.h"
#include "plugins/common/tests/stdout_capture.h"

namespace {

using PluginNS::CFileSystemWrapper;

#ifdef PRAVIK_FS_WRAPPER_LOGGING
// Tells the log test whether to expect log lines or no output at all.
constexpr bool kLogs = true;
#else
constexpr bool kLogs = false;
#endif

// Matches the bracketed prefix each log line begins with. The digit counts are fixed, so a prefix
// of any other width fails to match.
const char kLinePrefix[] = R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \d{13}\] )";

class FsWrapperTest : public ::testing::Test {
 protected:
  // Overwrites all of g_fakeStore, so counters and switches left by an earlier test or loop pass
  // do not carry over. "empty" has a stored name different from its key, and "lost" has data but
  // no content to hand out.
  void SetUp() override {
    g_fakeStore = FakeStoreState();
    g_fakeStore.items["rules"] = {"rules", "[1]"};
    g_fakeStore.items["empty"] = {"EmptyStored", ""};
    g_fakeStore.items["lost"] = {"lost", "abc", true};
  }
  TempFolder folder_{"fswrapper"};
};

TEST_F(FsWrapperTest, OpensReadOnlyWhateverTheModeAsks) {
  // -1 shows that even an unexpected mode still opens the store read-only.
  for (int mode : {0, 1, 2, -1}) {
    CFileSystemWrapper store;
    EXPECT_TRUE(store.Open(L"C:\\stores\\rules.fs", mode));
    EXPECT_TRUE(g_fakeStore.lastReadOnly) << mode;
    EXPECT_EQ(g_fakeStore.lastPath, L"C:\\stores\\rules.fs");
  }
}

TEST_F(FsWrapperTest, ReadsItemsWithTheirStoredNames) {
  CFileSystemWrapper store;
  std::string data = "before", name;
  EXPECT_FALSE(store.ReadItem("rules", data)) << "nothing is read before an open";
  ASSERT_TRUE(store.Open(L"x.fs", 0));

  EXPECT_TRUE(store.ReadNamedItem("rules", name, data));
  EXPECT_EQ(name, "rules");
  EXPECT_EQ(data, "[1]");

  data = "kept";
  EXPECT_TRUE(store.ReadNamedItem("empty", name, data)) << "an empty item is present";
  EXPECT_EQ(name, "EmptyStored");
  EXPECT_EQ(data, "kept") << "an empty item leaves the data as it was";

  std::string fresh;
  EXPECT_TRUE(store.ReadItem("empty", fresh));
  EXPECT_EQ(fresh, "");

  data = "kept";
  EXPECT_FALSE(store.ReadItem("missing", data));
  EXPECT_FALSE(store.ReadItem("lost", data)) << "content that cannot be had is a failure";
  EXPECT_EQ(data, "kept");
  // Four items are opened: "rules" and "empty" by ReadNamedItem, "empty" again by ReadItem, and
  // "lost". "missing" gives no item, and the read before Open never reaches the store.
  EXPECT_EQ(g_fakeStore.itemReleases, 4) << "every item that was opened is released once";
}

struct LifecycleCase {
  const char* name;
  bool factoryGivesNothing, openResult, queryGivesItems;
  bool opened;
  int closes, releases;
};

TEST_F(FsWrapperTest, DestructorClosesAndReleasesWhatOpenLeftHeld) {
  // Each row gives the three switches, whether Open succeeds, and the closes and releases expected
  // after destruction. A read succeeds only in the row where the item interface was obtained.
  const LifecycleCase cases[] = {
      {"open", false, true, true, true, 1, 1},
      {"store refuses the file", false, false, true, false, 0, 1},
      {"no item interface", false, true, false, true, 0, 1},
      {"no store object", true, true, true, false, 0, 0},
  };
  for (const LifecycleCase& c : cases) {
    // Called again so that each row starts from a fresh g_fakeStore.
    SetUp();
    g_fakeStore.factoryGivesNothing = c.factoryGivesNothing;
    g_fakeStore.openResult = c.openResult;
    g_fakeStore.queryGivesItems = c.queryGivesItems;
    {
      CFileSystemWrapper store;
      EXPECT_EQ(store.Open(L"x.fs", 0), c.opened) << c.name;
      // A second Open fails in every row, even when the first one failed.
      EXPECT_FALSE(store.Open(L"x.fs", 0)) << c.name << ": a second open fails";
      std::string data;
      EXPECT_EQ(store.ReadItem("rules", data), c.closes == 1) << c.name;
      EXPECT_LE(g_fakeStore.created, 1) << c.name << ": the second open made no store object";
      // Nothing is released while the wrapper is alive; the release happens only in its destructor
      // at the end of this scope.
      EXPECT_EQ(g_fakeStore.releases, 0) << c.name;
    }
    EXPECT_EQ(g_fakeStore.closes, c.closes) << c.name;
    EXPECT_EQ(g_fakeStore.releases, c.releases) << c.name;
  }
}

TEST_F(FsWrapperTest, LogsAFailedOpenAndEveryRead) {
  std::string out;
  {
    StdoutCapture capture(folder_.path() / "out.txt");
    {
      CFileSystemWrapper good;
      good.Open(L"good.fs", 0);
      std::string data;
      good.ReadItem("rules", data);
      good.ReadItem("missing", data);
    }
    g_fakeStore.openResult = false;
    {
      CFileSystemWrapper bad;
      bad.Open(L"bad.fs", 0);
    }
    out = capture.Finish();
  }
  if (!kLogs) {
    EXPECT_EQ(out, "");
    return;
  }
  // One debug line is expected for each ReadItem, including the one for the missing item, and one
  // error line for the failed Open. The successful Open writes nothing.
  const std::string read =
      std::string(kLinePrefix) +
      R"(\[debug\]\t\[tid=\d+\]\t\[FileSystemWrapper\.cpp:219\] \[CFileSystemWrapper::Read\] read:)";
  const std::string error =
      std::string(kLinePrefix) +
      R"(\[error\]\t\[tid=\d+\]\t\[FileSystemWrapper\.cpp:35\] \[CFileSystemWrapper::Open\] open fs error\.\n)";
  EXPECT_TRUE(std::regex_match(out, std::regex(read + "rules\n" + read + "missing\n" + error))) << out;
}

}  // namespace
