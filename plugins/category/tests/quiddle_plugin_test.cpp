// Quiddle.dll loaded beside the stand-in host, called as the host calls it: through the factory it
// registered and the raw table of operations. Rule stores are written through Drellan.dll.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "base/unique_handles.h"
#include "base/unique_release_ptr.h"
#include "host/oskenar_test_api.h"
#include "host/raw_slot_call.h"
#include "plugins/common/tests/counted_from_zero.h"
#include "plugins/common/tests/stdout_capture.h"
#include "store/store_interfaces.h"

namespace {

// The plug-in registers under this id at load; the registration count, the factory lookup and
// every object made here use it.
const char kPluginId[] = "com.pravik.email.utils.category";

// Each rule names a category under "cate" and lists [pattern, key] pairs under "reg". The cases
// below expect a match to depend on the pattern case-sensitively, and an empty category to come
// back as "" rather than null.
const char kRules[] = R"json([
  {"cate": "work", "reg": [["@corp\\.example$", "corp.example"], ["^boss@", "example"]]},
  {"cate": "news", "reg": [["^(news|letter)", ""]]},
  {"cate": "", "reg": [["^anon@", "anon.example"]]}
])json";

using Items = std::vector<std::pair<std::string, std::string>>;

// A failed ASSERT only leaves this helper, which is why SetUp wraps the call in
// ASSERT_NO_FATAL_FAILURE. The store is declared after the library, so it is released before the
// library is freed.
void WriteStore(const std::wstring& path, const Items& items) {
  const pravik::UniqueHmodule drellan(LoadLibraryW(L"Drellan.dll"));
  ASSERT_TRUE(drellan);
  auto create = reinterpret_cast<CreateFileFileSystemFn>(
      reinterpret_cast<void*>(GetProcAddress(drellan.get(), MAKEINTRESOURCEA(1))));
  ASSERT_NE(create, nullptr);
  const pravik::UniqueReleasePtr<IFileFileSystem> store(create());
  ASSERT_TRUE(store->Create(path.c_str(), 8));
  auto* fs = static_cast<IFileSystem*>(store->QueryInterface("IFileSystem"));
  ASSERT_NE(fs, nullptr);
  for (const auto& item : items) {
    ASSERT_TRUE(fs->AddItem(item.first.c_str(), item.second.data(), static_cast<int32_t>(item.second.size())))
        << item.first;
  }
  fs->Close();
}

class QuiddlePluginTest : public ::testing::Test {
 protected:
  // Loaded once per suite, so the registration the plug-in makes on load happens once; the first
  // test expects exactly one.
  static void SetUpTestSuite() { library_ = LoadLibraryW(L"Quiddle.dll"); }

  void SetUp() override {
    ASSERT_NE(library_, nullptr);
    // Rewritten before every test. "broken" ends in a trailing comma, the two news/work texts list
    // one pattern under both categories in opposite orders, and "huge-number" has an exponent one
    // past the largest 32-bit int.
    const Items items = {
        {"rules.json", kRules},
        {"empty", ""},
        {"broken", R"([{"cate": "x", "reg": [["", ""]]},])"},
        {"r\xc3\xa8gles", R"([{"cate": "accent", "reg": [["", ""]]}])"},
        {"news-work", R"([{"cate":"news","reg":[["x",""]]},{"cate":"work","reg":[["x",""]]}])"},
        {"work-news", R"([{"cate":"work","reg":[["x",""]]},{"cate":"news","reg":[["x",""]]}])"},
        {"huge-number", R"([{"cate":"news","note":1e2147483648,"reg":[["x",""]]}])"},
    };
    ASSERT_NO_FATAL_FAILURE(WriteStore(storePath_, items));
    plugin_ = OskenarCreatePlugin(kPluginId);
    ASSERT_NE(plugin_, nullptr);
  }
  void TearDown() override {
    if (plugin_) {
      // A count of 0 after the release shows that no reference to the test's object was left
      // behind.
      EXPECT_EQ(OskenarReleaseObject(plugin_), 0);
    }
  }

  // Slot 4 loads rules from a "store@item" location, slot 5 categorizes an address, and slot 6
  // returns the category of the last call.
  void LoadRules(const std::wstring& location) { CallSlot<void>(plugin_, 4, location.c_str()); }
  const char* Categorize(const char* address) {
    CallSlot<void>(plugin_, 5, address);
    return CallSlot<const char*>(plugin_, 6);
  }
  std::wstring Location(const std::wstring& item) { return storePath_.wstring() + L"@" + item; }
  // The category of `address` for a new plug-in object that loaded only the given item.
  std::string CategoryFromFreshObject(const std::wstring& item, const char* address) {
    IMiniComBase* object = OskenarCreatePlugin(kPluginId);
    if (!object) return "(no object)";
    CallSlot<void>(object, 4, Location(item).c_str());
    CallSlot<void>(object, 5, address);
    const char* category = CallSlot<const char*>(object, 6);
    // Copied before the object is released; the bracketed words keep a missing object or category
    // readable in the EXPECT_EQ message.
    std::string result = category ? category : "(none)";
    OskenarReleaseObject(object);
    return result;
  }

  static HMODULE library_;
  TempFolder folder_{"quiddle a@b"};  // an "@" in the folder: the location splits at the last one
  std::filesystem::path storePath_ = folder_.path() / L"rules.fs";
  IMiniComBase* plugin_ = nullptr;
};

HMODULE QuiddlePluginTest::library_ = nullptr;

TEST_F(QuiddlePluginTest, RegistersOnceAtLoadAndMakesObjectsForTheHost) {
  EXPECT_EQ(OskenarRegistrationCount(kPluginId), 1);
  OskenarPluginFactory factory = OskenarFindFactory(kPluginId);
  ASSERT_NE(factory, nullptr);
  IMiniComBase* object = factory();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(CallSlot<const char*>(object, 6), nullptr) << "no category before the first Categorize";
  ExpectCountedFromZero(object);
}

TEST_F(QuiddlePluginTest, CategorizesWithRulesFromAStoreItem) {
  LoadRules(Location(L"rules.json"));
  struct Case {
    const char* address;
    const char* expected;
  } cases[] = {
      {"alice@corp.example", "work"},  {"alice@CORP.EXAMPLE", nullptr},  // key found, pattern sees capitals
      {"boss@other.example", "work"},  {"letters@anywhere.org", "news"}, {"anon@anon.example", ""},
      {"nobody@nowhere.org", nullptr}, {"boss.example", nullptr},        {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const char* category = Categorize(c.address);
    if (c.expected) {
      ASSERT_NE(category, nullptr) << c.address;
      EXPECT_STREQ(category, c.expected) << c.address;
    } else {
      EXPECT_EQ(category, nullptr) << (c.address ? c.address : "(null)");
    }
  }
  ASSERT_NE(Categorize("boss@example"), nullptr);
  EXPECT_EQ(Categorize("nobody@nowhere.org"), nullptr) << "a miss clears an earlier match";
}

TEST_F(QuiddlePluginTest, ItemNamesGoToTheStoreAsUtf8) {
  // The item was written in SetUp under the UTF-8 bytes of this name, so only a UTF-8 conversion
  // of the wide name finds "accent".
  LoadRules(Location(L"r\u00e8gles"));
  const char* category = Categorize("a@b");
  ASSERT_NE(category, nullptr);
  EXPECT_STREQ(category, "accent");
}

TEST_F(QuiddlePluginTest, OfTwoCategoriesOfATextTheLaterIsTriedFirst) {
  // Both texts list pattern "x" under two categories, and the later category wins whichever it is.
  EXPECT_EQ(CategoryFromFreshObject(L"news-work", "x@y.com"), "work");
  EXPECT_EQ(CategoryFromFreshObject(L"work-news", "x@y.com"), "news");
}

TEST_F(QuiddlePluginTest, ANumberWithAHugeExponentKeepsTheRules) {
  // The number sits in an extra "note" field, and the test expects its exponent not to make the
  // whole text fail.
  EXPECT_EQ(CategoryFromFreshObject(L"huge-number", "x@y.com"), "news");
}

TEST_F(QuiddlePluginTest, UnusableLocationsAddNothing) {
  // Each location is unusable in its own way: no "@", a missing store file, a missing item, an
  // empty item, invalid JSON, and an empty store path.
  const std::wstring locations[] = {
      storePath_.wstring(),  // no "@"
      (folder_.path() / L"missing.fs").wstring() + L"@rules.json",
      Location(L"missing.json"),
      Location(L"empty"),
      Location(L"broken"),
      L"@rules.json",
  };
  // The object must ignore a null location without a crash.
  CallSlot<void>(plugin_, 4, static_cast<const wchar_t*>(nullptr));
  for (const std::wstring& location : locations) LoadRules(location);
  // None of the loads above may have added a rule.
  EXPECT_EQ(Categorize("letters@anywhere.org"), nullptr);
  LoadRules(Location(L"rules.json"));
  EXPECT_STREQ(Categorize("letters@anywhere.org"), "news") << "the object still works";
}

TEST_F(QuiddlePluginTest, LogsAFailedOpenAndEachReadOnStandardOutput) {
  std::string out;
  {
    // The capture ends with the block, so standard output is restored before the checks.
    StdoutCapture capture(folder_.path() / "out.txt");
    // The expected output shows that a failed open logs its error but no read, and that a location
    // without "@" logs nothing.
    LoadRules((folder_.path() / L"missing.fs").wstring() + L"@rules.json");
    LoadRules(Location(L"rules.json"));
    LoadRules(Location(L"missing.json"));
    LoadRules(L"no-at-sign");
    out = capture.Finish();
  }
  const std::string stamp = R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \d{13}\] )";
  const std::string tid = R"(\t\[tid=)" + std::to_string(GetCurrentThreadId()) + R"(\]\t)";
  // The file name and line numbers are the fixed ones the log lines give, not this build's source
  // positions.
  const std::string error = stamp + R"(\[error\])" + tid +
                            R"(\[FileSystemWrapper\.cpp:35\] \[CFileSystemWrapper::Open\] open fs error\.\n)";
  const std::string read =
      stamp + R"(\[debug\])" + tid + R"(\[FileSystemWrapper\.cpp:219\] \[CFileSystemWrapper::Read\] read:)";
  // regex_match must cover the whole capture, so any extra or reordered line fails.
  EXPECT_TRUE(
      std::regex_match(out, std::regex(error + read + R"(rules\.json\n)" + read + R"(missing\.json\n)")))
      << out;
}

}  // namespace
