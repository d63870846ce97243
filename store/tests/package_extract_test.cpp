/*
 * Tests for unpacking stores of items into a destination folder. PackageTest builds each package
 * with the Store helper inside a temporary folder. ExtractPackage or ExtractPackages then writes
 * the items under destination, which the fixture never creates. The tests pin the contract. Nested
 * names become subfolders. A name leading outside refuses the whole package before any write.
 * ExtractPackages deletes what it extracted and stops at the first failing package. A locked or
 * unwritable target is skipped with its old bytes kept. Running out of memory propagates as
 * bad_alloc with every allocation returned.
 */
#include "store/package_extract.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <new>

#include "base/unique_handles.h"
#include "store/tests/allocation_watch.h"
#include "store/tests/store_test_support.h"
#include "testsupport/write_limit.h"

namespace {

using namespace store_test;

// ReadStored yields bytes; they are copied into a string so contents compare against literals.
std::string FileText(const fs::path& path) {
  const auto bytes = ReadStored(path);
  return std::string(bytes.begin(), bytes.end());
}

class PackageTest : public ::testing::Test {
 protected:
  // A package store with the given items, and the folder it is extracted into.
  fs::path MakePackage(const std::wstring& name,
                       const std::vector<std::pair<std::string, std::string>>& items) {
    // Packages sit beside destination, so a name escaping by one level would land in folder
    // itself, where the escape test looks for x.
    const fs::path path = folder.path() / name;
    Store store;
    // Only EXPECT is usable here, because gtest's fatal assertions cannot appear in a function
    // that returns a value.
    EXPECT_TRUE(store.Create(path));
    // The Store closes at return, so the package is complete on disk before extraction reads it.
    for (const auto& [item, data] : items) EXPECT_TRUE(store.Add(item, data));
    return path;
  }
  TempFolder folder;
  // Not created here; the escape test relies on its absence to prove nothing was written.
  fs::path destination = folder.path() / L"install";
};

TEST_F(PackageTest, ExtractsIntoSubFolders) {
  const fs::path package = MakePackage(
      L"p1", {{"bin/app.dll", "MZ code"}, {"readme.txt", "hello"}, {"doc\\deep\\note.png", "png bytes"}});
  fs::create_directories(destination);
  ASSERT_TRUE(ExtractPackage(package.wstring(), destination.wstring()));
  EXPECT_EQ(FileText(destination / L"bin" / L"app.dll"), "MZ code");
  EXPECT_EQ(FileText(destination / L"readme.txt"), "hello");
  EXPECT_EQ(FileText(destination / L"doc" / L"deep" / L"note.png"), "png bytes");
  EXPECT_TRUE(fs::exists(package)) << "ExtractPackage leaves the package";
}

TEST_F(PackageTest, NamesLeadingOutsideRefuseTheWholePackageBeforeAnyWrite) {
  const char* escaping[] = {"..\\x", "../x", "C:\\x", "C:x", "\\x", "/x", "..", "a/../../x", "a\\..\\..\\x",
                            "sub/..", "\\\\server\\share\\x",
                            // names the platform reads as a device or a parent step
                            "CON", "sub/nul.txt", ".../x"};
  for (const char* name : escaping) {
    // The bad name sits between two harmless ones. Whatever the extraction order, a check made
    // item by item would already have written one of them. So an absent destination shows that all
    // names are checked first.
    const fs::path package =
        MakePackage(L"bad", {{"aaa-first.txt", "ok"}, {name, "evil"}, {"zzz.txt", "ok"}});
    EXPECT_FALSE(ExtractPackage(package.wstring(), destination.wstring())) << name;
    EXPECT_FALSE(fs::exists(destination)) << name << ": nothing written";
    EXPECT_FALSE(fs::exists(folder.path() / L"x")) << name;
    // Removed so the next MakePackage under the same name starts a fresh store.
    fs::remove(package);
  }
}

TEST_F(PackageTest, EmptyPackageAndDeletion) {
  const fs::path empty = MakePackage(L"empty", {});
  // An empty package is just its header. Extracting it writes nothing, yet must still succeed and
  // delete it.
  ASSERT_EQ(fs::file_size(empty), 35u);
  const fs::path full = MakePackage(L"full", {{"a.txt", "A"}});
  ASSERT_TRUE(ExtractPackages({empty.wstring(), full.wstring()}, destination.wstring()));
  EXPECT_FALSE(fs::exists(empty));
  EXPECT_FALSE(fs::exists(full));
  EXPECT_EQ(FileText(destination / L"a.txt"), "A");
}

TEST_F(PackageTest, AFailingPackageStopsTheListAndIsKept) {
  const fs::path damaged = folder.path() / L"damaged";
  // One byte short of an empty package's header, so this package cannot be opened.
  WriteStored(damaged, std::vector<uint8_t>(34, 0));
  const fs::path good = MakePackage(L"good", {{"a.txt", "A"}});
  EXPECT_FALSE(ExtractPackages({damaged.wstring(), good.wstring()}, destination.wstring()));
  EXPECT_TRUE(fs::exists(damaged));
  EXPECT_TRUE(fs::exists(good));
  // The list stops at the damaged package, so the good one is neither extracted nor deleted.
  EXPECT_FALSE(fs::exists(destination / L"a.txt"));
}

TEST_F(PackageTest, UnreadableItemStopsTheExtraction) {
  // An item stored as is with no bytes reads as missing.
  const fs::path package = MakePackage(L"p", {{"a.txt", "A"}, {"b.txt", "B"}, {"hole.png", ""}});
  // One unreadable item fails the whole package even though the other items were readable.
  EXPECT_FALSE(ExtractPackage(package.wstring(), destination.wstring()));
}

TEST_F(PackageTest, LockedTargetIsSkipped) {
  fs::create_directories(destination);
  const fs::path locked = destination / L"running.exe";
  WriteStored(locked, {'o', 'l', 'd'});
  pravik::UniqueFileHandle hold(
      CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(hold);
  const fs::path package = MakePackage(L"p", {{"running.exe", "new"}, {"other.txt", "written"}});
  // A locked target does not fail the package; the other file is still written.
  EXPECT_TRUE(ExtractPackage(package.wstring(), destination.wstring()));
  // The handle is closed first so the old content can be read back.
  hold.reset();
  EXPECT_EQ(FileText(locked), "old");
  EXPECT_EQ(FileText(destination / L"other.txt"), "written");
}

// A disk that fills up while an installed file is replaced: that file keeps its old bytes whole and is
// skipped like a locked one, the files that fit are written, and nothing of the attempt is left behind.
TEST_F(PackageTest, TargetThatCannotBeWrittenWholeKeepsItsOldBytes) {
  const std::string code(2000, 'c');
  const fs::path package = MakePackage(L"p", {{"bin/app.dll", code}, {"readme.txt", "hi"}});
  // Each room is smaller than the new app.dll, yet large enough for readme.txt's two bytes.
  for (const size_t room : {size_t{2}, size_t{1000}, code.size() - 1}) {
    SCOPED_TRACE(room);
    fs::remove_all(destination);
    fs::create_directories(destination / L"bin");
    WriteStored(destination / L"bin" / L"app.dll", {'o', 'l', 'd'});
    bool extracted = false;
    {
      // The limit is scoped to this block, so the final extraction below runs without it.
      pravik_test::WriteLimit full(room);
      extracted = ExtractPackage(package.wstring(), destination.wstring());
    }
    EXPECT_TRUE(extracted);
    EXPECT_EQ(FileText(destination / L"bin" / L"app.dll"), "old");
    EXPECT_EQ(FileText(destination / L"readme.txt"), "hi");
    // Exactly three entries means no temporary or partial file of the failed replacement remains.
    EXPECT_EQ(
        std::distance(fs::recursive_directory_iterator(destination), fs::recursive_directory_iterator()),
        3);  // bin, bin\app.dll, readme.txt
  }
  // With no limit, the same package replaces the file, so the earlier skips came only from the
  // limit.
  ASSERT_TRUE(ExtractPackage(package.wstring(), destination.wstring()));
  EXPECT_EQ(FileText(destination / L"bin" / L"app.dll"), code);
}

// Memory that runs out at any allocation of a name's size (the copies of the names above all) ends the
// extraction with the exception, and everything it made is given back, the store's enumerator included.
TEST_F(PackageTest, RunningOutOfMemoryLeavesNothingBehind) {
  // The long name makes its copies stand out by size from the rest of the run's allocations.
  const std::string longName = "folder/" + std::string(120, 'n') + ".txt";
  const fs::path package = MakePackage(L"p", {{"a.txt", "A"}, {longName, "long"}});
  // This first pass fails nothing; it only counts the large allocations, giving the bound for the
  // loop.
  WatchLargeAllocations(longName.size(), 0);
  const bool extracted = ExtractPackage(package.wstring(), destination.wstring());
  const int large = StopWatchingAllocations();
  ASSERT_TRUE(extracted);
  ASSERT_EQ(FileText(destination / L"folder" / (std::wstring(120, L'n') + L".txt")), "long");
  ASSERT_GE(large, 2) << "the enumerator's copy of the long name, then the list's";

  int failures = 0;
  for (int failAt = 1; failAt <= large; ++failAt) {
    // Leaks are measured against this round's own start.
    const long live = LiveAllocations();
    WatchLargeAllocations(longName.size(), failAt);
    try {
      // A round whose injected failure does not surface must still return every allocation; only a
      // thrown bad_alloc is counted.
      ExtractPackage(package.wstring(), destination.wstring());
    } catch (const std::bad_alloc&) {
      ++failures;
    }
    StopWatchingAllocations();
    EXPECT_EQ(LiveAllocations() - live, 0) << "allocation " << failAt << " of " << large << " failed";
  }
  // At least one injected failure must reach the caller as the exception rather than being
  // swallowed.
  EXPECT_GT(failures, 0);
}

}  // namespace
