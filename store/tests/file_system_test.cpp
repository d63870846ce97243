// The engine's behaviour through its interfaces.
#include <gtest/gtest.h>

#include "base/unique_release_ptr.h"
#include "store/tests/store_test_support.h"

namespace {

using namespace store_test;

// Before each test, creates a fresh t.store in a temporary folder with 3 passed to Create. store->
// calls the interface directly, while Add, Read and Names are helper calls on Store.
class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store.Create(path, 3)); }
  TempFolder folder;
  // path is built from folder, so folder must stay declared before it.
  fs::path path = folder.File(L"t.store");
  Store store;
};

TEST_F(FileSystemTest, ItemsRoundTripPlainAndCompressed) {
  // The cases cover bytes with a NUL and 0xFF, a 70000-byte item, an empty name and a UTF-8 name;
  // the read-only reopen checks that all of them were written to the file.
  const std::string binary("\x00\x01\xFF\x10", 4);
  struct Case {
    std::string name;
    std::string data;
  } cases[] = {{"update.xml", Text(1000)},
               {"logo.png", binary},
               {"bin/app.dll", Text(70000, 'A')},
               {"", "empty name"},
               {u8"d\u00e4t\u00e9n.txt", "utf-8 name"}};
  for (const Case& c : cases) ASSERT_TRUE(store.Add(c.name, c.data)) << c.name;
  for (const Case& c : cases) {
    EXPECT_TRUE(store->Exists(c.name.c_str())) << c.name;
    EXPECT_EQ(store.Read(c.name), c.data) << c.name;
  }
  Store reopened;
  ASSERT_TRUE(reopened.Open(path, true));
  for (const Case& c : cases) EXPECT_EQ(reopened.Read(c.name), c.data) << c.name;
  // The count of names equals the number of cases, so the item with the empty name is listed too.
  EXPECT_EQ(reopened.Names().size(), std::size(cases));
}

TEST_F(FileSystemTest, ContentItemAnswersItsStoredNameAndOutlivesTheStore) {
  ASSERT_TRUE(store.Add("rules.json", "{}"));
  IFileContentItem* opened = nullptr;
  {
    Store reader;
    ASSERT_TRUE(reader.Open(path, true));
    ASSERT_TRUE(reader->OpenItem("rules.json", &opened));
  }
  const pravik::UniqueReleasePtr<IFileContentItem> item(opened);
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->GetName(), "rules.json");
  EXPECT_EQ(std::string(static_cast<const char*>(item->GetData()), item->GetSize()), "{}");
}

TEST_F(FileSystemTest, EmptyItems) {
  ASSERT_TRUE(store.Add("x.png", ""));
  ASSERT_TRUE(store.Add("x.txt", ""));
  // Stored as is with no bytes: found, but no content object.
  IFileContentItem* opened = nullptr;
  // x.png is found, and OpenItem succeeds on it but hands back no object; x.txt, which is
  // compressed, gives an item of size 0 and null data.
  EXPECT_TRUE(store->Exists("x.png"));
  EXPECT_TRUE(store->OpenItem("x.png", &opened));
  EXPECT_EQ(opened, nullptr);
  // Compressed empty content: an item of size 0 without data.
  ASSERT_TRUE(store->OpenItem("x.txt", &opened));
  const pravik::UniqueReleasePtr<IFileContentItem> item(opened);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetSize(), 0);
  EXPECT_EQ(item->GetData(), nullptr);
}

// Names match exactly, so case and a trailing space both matter. Adding "a" twice makes two slots;
// Read and RemoveItem both take the earlier slot first, which is why "second" shows after one
// removal and the third removal fails.
TEST_F(FileSystemTest, NamesAreExactAndDuplicatesAreSeparateEntries) {
  ASSERT_TRUE(store.Add("a", "lower"));
  ASSERT_TRUE(store.Add("A", "upper"));
  ASSERT_TRUE(store.Add("a", "second"));
  EXPECT_EQ(store.Read("a"), "lower") << "the earlier slot wins";
  EXPECT_EQ(store.Read("A"), "upper");
  EXPECT_FALSE(store->Exists("a "));
  auto names = store.Names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "a"), 2);
  ASSERT_TRUE(store->RemoveItem("a"));
  EXPECT_EQ(store.Read("a"), "second");
  ASSERT_TRUE(store->RemoveItem("a"));
  EXPECT_FALSE(store->Exists("a"));
  EXPECT_FALSE(store->RemoveItem("a"));
}

TEST_F(FileSystemTest, NamesWithEqualHashAreTwoItems) {
  // The assert guards that the two names share a NameCrc, so the store must compare whole names:
  // each reads its own data, and removing one leaves the other.
  ASSERT_EQ(FSNS::NameCrc("RVvDcRi"), FSNS::NameCrc("XS6GSno"));
  ASSERT_TRUE(store.Add("RVvDcRi", "first"));
  ASSERT_TRUE(store.Add("XS6GSno", "second"));
  EXPECT_EQ(store.Read("XS6GSno"), "second");
  EXPECT_EQ(store.Read("RVvDcRi"), "first");
  ASSERT_TRUE(store->RemoveItem("XS6GSno"));
  EXPECT_EQ(store.Read("RVvDcRi"), "first");
  EXPECT_FALSE(store->Exists("XS6GSno"));
}

TEST_F(FileSystemTest, EnumerationFollowsHashOrder) {
  const char* names[] = {"one", "two", "three", "four", "five", "six", "seven"};
  for (const char* name : names) ASSERT_TRUE(store.Add(name, name));
  const auto listed = store.Names();
  ASSERT_EQ(listed.size(), std::size(names));
  // The names are listed in strictly rising NameCrc order, which also requires these seven names
  // to have distinct hashes.
  for (size_t i = 1; i < listed.size(); ++i)
    EXPECT_LT(FSNS::NameCrc(listed[i - 1].c_str()), FSNS::NameCrc(listed[i].c_str()));
  IFileItemEnum* opened = nullptr;
  store->CreateEnum(&opened);
  const pravik::UniqueReleasePtr<IFileItemEnum> items(opened);
  while (!items->IsEnd()) items->Next();
  // Next at the end keeps the enumerator at the end, and GetName then returns an empty string.
  items->Next();  // stays at the end
  EXPECT_TRUE(items->IsEnd());
  EXPECT_STREQ(items->GetName(), "");
}

TEST_F(FileSystemTest, QueryInterfaceKnowsOnlyTheExactName) {
  const pravik::UniqueReleasePtr<IFileFileSystem> object(FSNS::CreateFileFileSystem());
  // Only the exact string "IFileSystem" is known: a trailing space, another case, another
  // interface name, the empty string and null all give null.
  for (const char* name : {"IFileSystem ", "ifilesystem", "IFileFileSystem", ""})
    EXPECT_EQ(object->QueryInterface(name), nullptr) << name;
  EXPECT_EQ(object->QueryInterface(nullptr), nullptr);
  EXPECT_NE(object->QueryInterface("IFileSystem"), nullptr);
}

TEST_F(FileSystemTest, ClosedStoreReportsFalseAndChangesNothing) {
  ASSERT_TRUE(store.Add("kept", "data"));
  const auto length = fs::file_size(path);
  // After Close every change and lookup fails and the file keeps its length, but Names still finds
  // one item because the tables stay until Release.
  store->Close();
  IFileContentItem* item = nullptr;
  EXPECT_FALSE(store->OpenItem("kept", &item));
  EXPECT_FALSE(store->Exists("kept"));
  EXPECT_FALSE(store.Add("new", "data"));
  EXPECT_FALSE(store->RemoveItem("kept"));
  store->Compact();
  EXPECT_EQ(store.Names().size(), 1u) << "the tables stay until Release";
  EXPECT_EQ(fs::file_size(path), length);
}

TEST_F(FileSystemTest, ReadOnlyStoreRefusesChanges) {
  ASSERT_TRUE(store.Add("kept", "data"));
  const auto before = ReadStored(path);
  Store reader;
  // Opened with true, the store refuses adds and removals, Compact changes nothing, and the file's
  // bytes stay identical.
  ASSERT_TRUE(reader.Open(path, true));
  EXPECT_FALSE(reader.Add("new", "data"));
  EXPECT_FALSE(reader->RemoveItem("kept")) << "the file still lists it";
  reader->Compact();
  EXPECT_EQ(reader.Read("kept"), "data");
  EXPECT_EQ(ReadStored(path), before);
}

TEST(FileSystem, OpenAndCreateRefuse) {
  TempFolder folder;
  pravik::UniqueReleasePtr<IFileFileSystem> object(FSNS::CreateFileFileSystem());
  // Opening a missing path fails without creating it; Create with 0 fails, and Create inside a
  // missing folder fails; each attempt uses a fresh object.
  EXPECT_FALSE(object->Open(folder.File(L"missing").c_str(), false));
  EXPECT_FALSE(fs::exists(folder.File(L"missing"))) << "opening never creates";
  object.reset(FSNS::CreateFileFileSystem());
  EXPECT_FALSE(object->Create(folder.File(L"zero").c_str(), 0));
  object.reset(FSNS::CreateFileFileSystem());
  EXPECT_FALSE(object->Create((folder.path() / L"no-such-dir" / L"x").c_str(), 5));
  object.reset();
  Store store;
  ASSERT_TRUE(store.Create(folder.File(L"once")));
  // A Store that has already created one file refuses a second Create.
  EXPECT_FALSE(store.Create(folder.File(L"twice")));
}

}  // namespace
