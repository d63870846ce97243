/*
 * Tests for reading and writing version text at a path that names either a plain file or an item
 * inside a store file, written as "store@item", and for CVersionFile's Save and Load on top of
 * those calls. Each test gets a fresh folder from the fixture. MakeStore builds a store through
 * IFileFileSystem and its IFileSystem interface, and WritePlain writes raw bytes. The tests then
 * check results through ReadFileContent, CFileSystemWrapper or the bytes on disk. The failure
 * cases check that nothing is created and that old text survives a write that cannot finish.
 */
#include "updater/version_file.h"

#include <winsock2.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/unique_release_ptr.h"
#include "store/file_file_system.h"
#include "store/file_system_wrapper.h"
#include "testsupport/file_bytes.h"
#include "testsupport/noise.h"
#include "testsupport/temp_folder.h"
#include "testsupport/write_limit.h"
#include "updater/file_content.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class VersionFileTest : public ::testing::Test {
 protected:
  // Joins a name onto the test folder, so paths like L"a@b\\c.dat" become subfolders.
  std::wstring Path(const std::wstring& name) const { return (dir_ / name).wstring(); }

  // Builds a store holding the given items in order. The ASSERTs only end this helper, so the
  // calling test goes on after a failure here.
  void MakeStore(const std::wstring& name, const std::vector<std::pair<std::string, std::string>>& items) {
    const pravik::UniqueReleasePtr<IFileFileSystem> store(FSNS::CreateFileFileSystem());
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->Create(Path(name).c_str(), 50));
    auto* content = static_cast<IFileSystem*>(store->QueryInterface("IFileSystem"));
    ASSERT_NE(content, nullptr);
    for (const auto& item : items) {
      ASSERT_TRUE(
          content->AddItem(item.first.c_str(), item.second.data(), static_cast<int32_t>(item.second.size())));
    }
    // Closes the content interface so the items are in the file before the test reads them back.
    content->Close();
  }

  void WritePlain(const std::wstring& name, const std::string& bytes) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << bytes;
  }

  pravik_test::TempFolder temp_{"version_file_test"};
  // Declared after temp_, so the folder exists by the time this reference binds to it.
  const fs::path& dir_ = temp_.path();
};

TEST_F(VersionFileTest, ReadFileContentFromItemsAndPlainFiles) {
  // Only the last "@" splits: the folder "a@b" stays part of the store path.
  fs::create_directories(dir_ / L"a@b");
  MakeStore(L"a@b\\c.dat", {{"x.xml", "item text"}, {"\xC3\xA4.xml", "umlaut"}});
  WritePlain(L"file.xml", "plain text");
  WritePlain(L"empty.xml", "");
  struct Case {
    std::wstring path;
    bool ok;
    std::string text;  // "unchanged" when the out text must keep its old value
  };
  const Case cases[] = {
      {Path(L"a@b\\c.dat") + L"@x.xml", true, "item text"},
      {Path(L"a@b\\c.dat") + L"@\u00e4.xml", true, "umlaut"},
      {Path(L"a@b\\c.dat") + L"@missing.xml", false, "unchanged"},
      {Path(L"absent.dat") + L"@x.xml", false, "unchanged"},
      {Path(L"file.xml") + L"@", true, "plain text"},
      {Path(L"file.xml"), true, "plain text"},
      {Path(L"empty.xml"), true, ""},
      {Path(L"absent.xml"), false, "unchanged"},
  };
  for (const Case& c : cases) {
    // The sentinel shows whether a failed read leaves the caller's string untouched; every failing
    // case expects it to.
    std::string out = "unchanged";
    EXPECT_EQ(ReadFileContent(c.path, out), c.ok) << fs::path(c.path).string();
    EXPECT_EQ(out, c.text) << fs::path(c.path).string();
  }
}

TEST_F(VersionFileTest, WriteFileContentToItems) {
  MakeStore(L"v", {{"update.xml", "old"}, {"other", "kept"}});
  EXPECT_TRUE(WriteFileContent(Path(L"v@update.xml"), "new"));
  EXPECT_TRUE(WriteFileContent(Path(L"v@\u00e4"), "wide name"));
  UpdaterNS::CFileSystemWrapper store;
  ASSERT_TRUE(store.Open(Path(L"v"), 1));
  std::string text;
  EXPECT_TRUE(store.ReadItem("update.xml", text));
  EXPECT_EQ(text, "new");
  EXPECT_TRUE(store.ReadItem("other", text));
  EXPECT_EQ(text, "kept");
  EXPECT_TRUE(store.ReadItem("\xC3\xA4", text));
  EXPECT_EQ(text, "wide name");
}

// A version store just short of the 2 GiB that positions reach (the rest of the file is sparse): a
// version text that does not fit is not written, and the installed version stays readable.
TEST_F(VersionFileTest, WriteFileContentThatCannotBeStoredKeepsTheOldText) {
  MakeStore(L"v", {{"update.xml", "installed"}});
  // The store grows to 2 GiB less 101 bytes, so 1000 more bytes would pass the 0x7FFFFFFF
  // positions can reach.
  fs::resize_file(dir_ / L"v", 0x7FFFFFFF - 100);
  // Noise is used so compression cannot shrink the text enough to fit.
  const std::string text = pravik_test::Noise(1000, 1);  // no deflating it
  EXPECT_FALSE(WriteFileContent(Path(L"v@update.xml"), text));
  std::string read;
  EXPECT_TRUE(ReadFileContent(Path(L"v@update.xml"), read));
  EXPECT_EQ(read, "installed");
}

TEST_F(VersionFileTest, WriteFileContentToAMissingStoreCreatesNothing) {
  EXPECT_FALSE(WriteFileContent(Path(L"absent@update.xml"), "text"));
  EXPECT_FALSE(fs::exists(dir_ / L"absent"));
}

TEST_F(VersionFileTest, WriteFileContentToPlainFiles) {
  WritePlain(L"old.xml", "previous longer content");
  EXPECT_TRUE(WriteFileContent(Path(L"old.xml"), "short"));
  EXPECT_EQ(pravik_test::ReadFileBytes(dir_ / L"old.xml"), "short");
  // A trailing "@" with no item name writes the plain file. Empty text truncates it to zero bytes
  // rather than deleting it.
  EXPECT_TRUE(WriteFileContent(Path(L"old.xml@"), ""));
  EXPECT_TRUE(fs::exists(dir_ / L"old.xml"));
  EXPECT_EQ(fs::file_size(dir_ / L"old.xml"), 0u);
  EXPECT_FALSE(WriteFileContent(Path(L"no-such-folder\\x.xml"), "text"));
}

// A disk that fills up part way through a plain version file: it keeps its old text whole, the write says
// it failed, and nothing of the attempt is left beside it.
TEST_F(VersionFileTest, WriteFileContentToAPlainFileThatFailsPartWayKeepsTheOldText) {
  const std::string old = "<version ver=\"1.0\" next=\"http://h/2.xml\"/>";
  const std::string text(900, 'n');
  WritePlain(L"version.xml", old);
  // Every room tried is below the 900 bytes needed (0, 1, 200, 899), so each write must fail.
  for (const size_t room : {size_t{0}, size_t{1}, size_t{200}, text.size() - 1}) {
    SCOPED_TRACE(room);
    bool written = true;
    {
      pravik_test::WriteLimit full(room);
      written = WriteFileContent(Path(L"version.xml"), text);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(pravik_test::ReadFileBytes(dir_ / L"version.xml"), old);
    // A count of one means only version.xml is present, so no partial or temporary file is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  }
  {
    // With room equal to the full 900 bytes, the write is expected to succeed and replace the
    // text.
    pravik_test::WriteLimit full(text.size());
    EXPECT_TRUE(WriteFileContent(Path(L"version.xml"), text));
  }
  EXPECT_EQ(pravik_test::ReadFileBytes(dir_ / L"version.xml"), text);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(VersionFileTest, SaveWritesFourLinesAndLoadReadsThemBack) {
  MakeStore(L"version2", {});
  CVersionFile written;
  // The '&' in the next URL must come out as "&amp;" in the saved text and back as '&' from Load.
  written.SetVersion("4.3", "http://h/4.4.xml?a=1&b=2");
  written.Save(Path(L"version2@update.xml"));

  std::string text;
  ASSERT_TRUE(ReadFileContent(Path(L"version2@update.xml"), text));
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<version ver=\"4.3\" next=\"http://h/4.4.xml?a=1&amp;b=2\">\n"
            "\t<files base=\"\"/>\n"
            "</version>\n");

  CVersionFile read;
  ASSERT_TRUE(read.Load(Path(L"version2@update.xml")));
  EXPECT_EQ(read.GetVer(), "4.3");
  EXPECT_EQ(read.GetNext(), "http://h/4.4.xml?a=1&b=2");
}

TEST_F(VersionFileTest, LoadOutcomes) {
  // The DOCTYPE subset holds 100000 end tags, and 100000 open tags follow the root. Load must
  // reject this nesting without parsing it.
  std::string deep = "<!DOCTYPE x [ ";
  for (int i = 0; i < 100000; ++i) deep += "</a>";
  deep += " ]><version next=\"n\">";
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  MakeStore(L"store",
            {{"good.xml", "<version ver=\"1\" next=\"n\"><files><file crc=\"7\"/></files></version>"},
             {"bad-xml.xml", "<version"},
             {"bad-crc.xml", "<version next=\"n\"><files><file crc=\"x\"/></files></version>"},
             {"too-deep.xml", deep}});
  struct Case {
    std::wstring path;
    bool ok;
    const char* next;
  };
  // A missing item or a missing store loads as success with an empty next. Broken XML fails and
  // leaves next empty.
  const Case cases[] = {
      {Path(L"store@good.xml"), true, "n"},         {Path(L"store@missing.xml"), true, ""},
      {Path(L"absent@update.xml"), true, ""},       {Path(L"store@bad-xml.xml"), false, ""},
      {Path(L"store@bad-crc.xml"), false, nullptr}, {Path(L"store@too-deep.xml"), false, nullptr},
  };
  for (const Case& c : cases) {
    CVersionFile file;
    EXPECT_EQ(file.Load(c.path), c.ok) << fs::path(c.path).string();
    // A null next marks cases whose next value the test does not check after a failed load.
    if (c.next != nullptr) {
      EXPECT_EQ(file.GetNext(), c.next) << fs::path(c.path).string();
    }
  }
}

TEST_F(VersionFileTest, SaveToAMissingStoreCreatesNothing) {
  CVersionFile file;
  file.SetVersion("1", "n");
  // Save returns nothing, so the only check is that no store file appears.
  file.Save(Path(L"absent@update.xml"));
  EXPECT_FALSE(fs::exists(dir_ / L"absent"));
}

}  // namespace
