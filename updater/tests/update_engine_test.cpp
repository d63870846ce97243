/*
 * Runs CUpdateEngine through whole update runs against FakeDownloads, which answers each requested
 * URL from a map of bodies, one answer at a time. The fixture makes an installation folder whose
 * version store says 1.0 with next at 2.xml. It records the error codes, notes and finished files
 * sent through CNotifyCenter, and pumps the message queue so tasks posted to the UI thread run.
 * Run starts the engine and alternates answering and pumping until nothing more is asked. Tests
 * then check the requested URLs, the sections, the extracted files, the installed version, the
 * temp folder and the quit code. RunAgain repeats a run with a fresh engine and task window, so
 * one test can try many cases.
 */
#include "updater/update_engine.h"

#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "store/file_system_wrapper.h"
#include "updater/download_manager.h"
#include "updater/message_loop.h"
#include "updater/notify_center.h"
#include "updater/task_window.h"
#include "updater/tests/dialog_fixture.h"
#include "updater/tests/fake_downloads.h"
#include "updater/tests/own_task_window.h"
#include "updater/tests/store_builder.h"
#include "testsupport/file_bytes.h"
#include "testsupport/message_pump.h"
#include "testsupport/program_folder.h"
#include "testsupport/temp_folder.h"
#include "testsupport/wait_until.h"
#include "testsupport/write_limit.h"
#include "updater/version_file.h"

namespace fs = std::filesystem;

namespace {

using pravik_test::ReadFileBytes;
using pravik_test::TempFolder;

// Each uri becomes a file named "p" with crc 1. Values are inserted unescaped, so callers can pass
// character references or text that breaks the XML.
std::string Description(const std::string& ver, const std::string& next, const std::vector<std::string>& uris,
                        const std::string& note = "") {
  std::string xml = "<?xml version=\"1.0\"?><version ver=\"" + ver + "\" next=\"" + next + "\"><note>" +
                    note + "</note><files base=\"\">";
  for (const std::string& uri : uris) xml += "<file name=\"p\" crc=\"1\" uri=\"" + uri + "\"/>";
  return xml + "</files></version>";
}

// This process's progress dialog; other test programs may show theirs at the same time.
HWND FindDialog() {
  // Matches on class, title and process id, so dialogs of other processes are skipped. Text is
  // read into 16-character buffers, so a longer title is cut and never equals "Update".
  HWND found = nullptr;
  ::EnumWindows(
      [](HWND hwnd, LPARAM out) -> BOOL {
        wchar_t cls[16] = {}, title[16] = {};
        DWORD pid = 0;
        ::GetClassNameW(hwnd, cls, 16);
        ::GetWindowTextW(hwnd, title, 16);
        ::GetWindowThreadProcessId(hwnd, &pid);
        if (pid != ::GetCurrentProcessId() || std::wstring(cls) != L"#32770" ||
            std::wstring(title) != L"Update")
          return TRUE;
        *reinterpret_cast<HWND*>(out) = hwnd;
        // Returning FALSE stops the enumeration at the first match.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

bool CloseBoxGreyed(HWND dialog) {
  // True when the Close item of the dialog's system menu is greyed.
  return (::GetMenuState(::GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

// Reads the first Static child of the dialog, at most 255 characters of its text.
std::wstring StatusText() {
  wchar_t text[256] = {};
  ::GetWindowTextW(::FindWindowExW(FindDialog(), nullptr, L"Static", nullptr), text, 256);
  return text;
}

class UpdateEngineTest : public DialogFixture {
 protected:
  // The task window is created before anything can post a task to it. The install root is given
  // with a trailing backslash. The scoped connections disconnect the signal handlers when the
  // fixture is destroyed.
  void SetUp() override {
    // Every run gets a task window of its own: the one of a run that ended runs no task any more.
    ASSERT_TRUE(CreateTaskWindow());
    root_ = folder_.path() / L"inst";
    tmp_ = root_ / L"updater" / L"tmp";
    fs::create_directories(root_ / L"updater");
    WriteLocalVersion("1.0", "http://h/2.xml");
    engine_.SetPaths(root_.wstring() + L"\\", (root_ / L"version2@update.xml").wstring(), tmp_.wstring());
    engine_.SetApps((root_ / L"Gone.exe").wstring(), (root_ / L"Client.exe").wstring());
    errors_ =
        CNotifyCenter::GetInstance().ErrorNotify.Connect([this](int code) { errorCodes_.push_back(code); });
    notes_ = CNotifyCenter::GetInstance().NotesNotify.Connect(
        [this](std::string text) { notesSeen_.push_back(text); });
    done_ = CNotifyCenter::GetInstance().FileDoneNotify.Connect(
        [this](std::string uri) { filesDone_.push_back(uri); });
  }

  void TearDown() override {
    // Pumping after DestroyWindow lets the dialog's destruction messages run before the task
    // window goes.
    if (HWND dialog = FindDialog()) ::DestroyWindow(dialog);
    Pump();
    if (HWND tasks = FindOwnTaskWindow()) ::DestroyWindow(tasks);
  }

  // Used before each run of a new engine within one test, for the same reason SetUp makes a
  // window.
  void RenewTaskWindow() {
    if (HWND tasks = FindOwnTaskWindow()) ::DestroyWindow(tasks);
    Pump();
    ASSERT_TRUE(CreateTaskWindow());
  }

  void WriteLocalVersion(const std::string& ver, const std::string& next) {
    ASSERT_TRUE(BuildStore(
        (root_ / L"version2").wstring(),
        {{"update.xml", "<version ver=\"" + ver + "\" next=\"" + next + "\"><files/></version>"}}));
  }

  // A later Serve of the same URL replaces the body.
  void Serve(const std::string& url, const std::string& body) { downloads_.bodies[url] = body; }
  // Builds a real store file, serves its bytes as the package, and deletes the staging copy so it
  // cannot be mistaken for output.
  void ServePackage(const std::string& url, const std::vector<std::pair<std::string, std::string>>& items) {
    const fs::path staging = folder_.path() / L"staging.store";
    ASSERT_TRUE(BuildStore(staging.wstring(), items));
    Serve(url, ReadFileBytes(staging));
    fs::remove(staging);
  }

  // Dispatches what is queued; remembers the quit code.
  void Pump() {
    if (const std::optional<int> quit = pravik_test::PumpMessages()) quitCode_ = quit;
  }

  // Starts the engine and answers every request until nothing more is asked.
  void Run() {
    engine_.Start();
    // The first Pump runs what Start posted, which sends the first request.
    Pump();
    while (downloads_.AnswerOne()) Pump();
  }

  // The URLs asked for and the ver of each section, in order.
  struct RunSeen {
    std::vector<std::string> requested;
    std::vector<std::string> sections;
  };
  // A run of an engine of its own from version 1.0 at 2.xml, over the fixture's bodies and `more`.
  RunSeen RunAgain(const std::map<std::string, std::string>& more) {
    // Clears errors, notes and the quit code, but not filesDone_. The dialog an error may leave
    // open is destroyed, so the next run finds its own.
    RenewTaskWindow();
    WriteLocalVersion("1.0", "http://h/2.xml");
    FakeDownloads downloads;
    downloads.bodies = downloads_.bodies;
    for (const auto& route : more) downloads.bodies[route.first] = route.second;
    CUpdateEngine engine(downloads);
    engine.SetPaths(root_.wstring() + L"\\", (root_ / L"version2@update.xml").wstring(), tmp_.wstring());
    errorCodes_.clear();
    notesSeen_.clear();
    quitCode_.reset();
    engine.Start();
    Pump();
    while (downloads.AnswerOne()) Pump();
    RunSeen seen{downloads.requested, {}};
    for (const auto& section : engine.Sections()) seen.sections.push_back(section->GetVer());
    if (HWND dialog = FindDialog()) ::DestroyWindow(dialog);
    Pump();
    return seen;
  }

  // A failed Load marks the test failed, but the file is still returned so the calling check
  // reports its own mismatch.
  CVersionFile InstalledVersion() {
    CVersionFile file;
    EXPECT_TRUE(file.Load((root_ / L"version2@update.xml").wstring()));
    return file;
  }

  std::vector<std::string> SectionVersions() const {
    std::vector<std::string> vers;
    for (const auto& section : engine_.Sections()) vers.push_back(section->GetVer());
    return vers;
  }

  // folder_ and downloads_ are declared before engine_, so they are built before it and outlive
  // it, since the engine keeps a reference to downloads_.
  TempFolder folder_{L"engine"};
  fs::path root_, tmp_;
  FakeDownloads downloads_;
  CUpdateEngine engine_{downloads_};
  std::optional<int> quitCode_;
  std::vector<int> errorCodes_;
  std::vector<std::string> notesSeen_;
  std::vector<std::string> filesDone_;
  boost::signals2::scoped_connection errors_, notes_, done_;
};

// With no body served for 2.xml, the run ends with quit code 0, no dialog and no package.
TEST_F(UpdateEngineTest, NothingNewQuitsWithoutAWindow) {
  Run();
  EXPECT_EQ(quitCode_, std::optional<int>(0));
  EXPECT_EQ(downloads_.requested, std::vector<std::string>{"http://h/2.xml"});
  EXPECT_EQ(FindDialog(), nullptr);
  EXPECT_TRUE(fs::is_empty(tmp_));
  EXPECT_EQ(InstalledVersion().GetVer(), "1.0");
}

// The descriptions are fetched first, up to 5.xml, which has no body. Then the packages are
// fetched in chain order. a.txt ends as A3, showing that a later package overwrites an earlier
// one, while files it lacks, such as bin/b.dll, stay.
TEST_F(UpdateEngineTest, AppliesAChainOfThreeInOrder) {
  Serve("http://h/2.xml", Description("2.0", "http://h/3.xml", {"http://h/p2"}, "two"));
  Serve("http://h/3.xml", Description("3.0", "http://h/4.xml", {"http://h/p3"}, "three"));
  Serve("http://h/4.xml", Description("4.0", "http://h/5.xml", {"http://h/p4"}, "four"));
  ServePackage("http://h/p2", {{"a.txt", "A2"}, {"bin/b.dll", "B2"}});
  ServePackage("http://h/p3", {{"a.txt", "A3"}});
  ServePackage("http://h/p4", {{"c.txt", "C4"}});
  Run();

  EXPECT_EQ(SectionVersions(), (std::vector<std::string>{"2.0", "3.0", "4.0"}));
  EXPECT_EQ(downloads_.requested,
            (std::vector<std::string>{"http://h/2.xml", "http://h/3.xml", "http://h/4.xml", "http://h/5.xml",
                                      "http://h/p2", "http://h/p3", "http://h/p4"}));
  ASSERT_EQ(notesSeen_.size(), 1u);
  EXPECT_EQ(notesSeen_[0], "2.0:\r\ntwo\r\n\r\n3.0:\r\nthree\r\n\r\n4.0:\r\nfour\r\n\r\n");
  EXPECT_EQ(ReadFileBytes(root_ / L"a.txt"), "A3");
  EXPECT_EQ(ReadFileBytes(root_ / L"bin" / L"b.dll"), "B2");
  EXPECT_EQ(ReadFileBytes(root_ / L"c.txt"), "C4");
  EXPECT_TRUE(fs::is_empty(tmp_));  // packages deleted once extracted
  EXPECT_EQ(InstalledVersion().GetVer(), "4.0");
  EXPECT_EQ(InstalledVersion().GetNext(), "http://h/5.xml");
  // The last package's file-done task is queued behind its finishing step, which ended the run.
  EXPECT_EQ(filesDone_, (std::vector<std::string>{"http://h/p2", "http://h/p3"}));
  EXPECT_TRUE(errorCodes_.empty());
  EXPECT_EQ(quitCode_, std::optional<int>(0));
  EXPECT_EQ(FindDialog(), nullptr);
}

// An empty next asks for no further description, and "" is stored as the installed next.
TEST_F(UpdateEngineTest, EmptyNextEndsTheChainWithItself) {
  Serve("http://h/2.xml", Description("2.0", "", {"http://h/p2"}));
  ServePackage("http://h/p2", {{"a.txt", "A2"}});
  Run();
  EXPECT_EQ(downloads_.requested, (std::vector<std::string>{"http://h/2.xml", "http://h/p2"}));
  EXPECT_EQ(InstalledVersion().GetVer(), "2.0");
  EXPECT_EQ(InstalledVersion().GetNext(), "");
  EXPECT_EQ(quitCode_, std::optional<int>(0));
}

// Each unreadable third link leaves the run with 2.0 only. The stored next stays 3.xml, so a later
// run asks for it again.
TEST_F(UpdateEngineTest, UnreadableDescriptionIsDroppedAndEndsTheChain) {
  ServePackage("http://h/p2", {{"a.txt", "A2"}});
  Serve("http://h/2.xml", Description("2.0", "http://h/3.xml", {"http://h/p2"}));
  const std::string unreadable[] = {
      "<version ver=", "<version ver=\"3\"><files><file crc=\"abc\"/></files></version>",
      // Past the size limit of a description.
      Description("3.0", "", {"http://h/p2"}, std::string(4 * 1024 * 1024, 'x')),
      // A character no XML document can carry, which the version file would be written with.
      Description("3.0", "&#0;", {"http://h/p2"})};
  for (const std::string& body : unreadable) {
    SCOPED_TRACE(body.substr(0, 80));
    RenewTaskWindow();
    WriteLocalVersion("1.0", "http://h/2.xml");
    FakeDownloads downloads;
    downloads.bodies = downloads_.bodies;
    downloads.bodies["http://h/3.xml"] = body;
    CUpdateEngine engine(downloads);
    engine.SetPaths(root_.wstring() + L"\\", (root_ / L"version2@update.xml").wstring(), tmp_.wstring());
    quitCode_.reset();
    engine.Start();
    Pump();
    while (downloads.AnswerOne()) Pump();
    EXPECT_EQ(engine.Sections().size(), 1u);
    EXPECT_EQ(ReadFileBytes(root_ / L"a.txt"), "A2");
    EXPECT_EQ(InstalledVersion().GetVer(), "2.0");
    EXPECT_EQ(InstalledVersion().GetNext(), "http://h/3.xml");
    EXPECT_EQ(quitCode_, std::optional<int>(0));
  }
}

// What a captive portal, a proxy or a misconfigured server answers with 200 for any URL. Taken as a version,
// it would leave the installation with an empty update address for good.
TEST_F(UpdateEngineTest, AnswerThatIsNoVersionEndsTheChainAsAFailedDownload) {
  // Each case is tried twice: as the first link of the chain, and after a good 2.0.
  const std::string files = "<files><file uri=\"http://h/p9\"/></files>";
  const struct {
    const char* name;
    std::string body;
  } answers[] = {
      {"empty", ""},
      {"white space only", " \r\n\t \r\n"},
      {"HTML page",
       "<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head>"
       "<body><h1>Not Found</h1></body></html>"},
      {"XML declaration only", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"},
      {"another root element", "<update ver=\"9.0\" next=\"http://h/9.xml\">" + files + "</update>"},
      {"another root element before a version",
       "<other/><version ver=\"9.0\" next=\"http://h/9.xml\">" + files + "</version>"},
      {"empty ver", "<version ver=\"\" next=\"http://h/9.xml\">" + files + "</version>"},
      {"ver of spaces", "<version ver=\"   \" next=\"http://h/9.xml\">" + files + "</version>"},
      {"ver of a tab", "<version ver=\"\t\" next=\"http://h/9.xml\">" + files + "</version>"},
      {"no ver", "<version next=\"http://h/9.xml\"><note>n</note>" + files + "</version>"},
  };
  // A version with a package whose text names no file Windows can make in the download folder: the package
  // could not be written, and every start would end the clients only to fail.
  const std::string badNames[] = {
      // Control characters, wildcards, pipes, separators and streams.
      "&#9;9.3&#9;",
      "9.3&#10;",
      "9.3&#13;",
      "9.3?",
      "9.*",
      "9.3|a",
      "9.3&lt;",
      "9.3&gt;",
      "9.3&quot;",
      "sub\\x",
      "9/3",
      "9:3",
      // Nothing left once the dots and spaces at the end go.
      "..",
      "...",
      ". .",
      // Devices.
      "CON",
      "con.txt",
      "NUL.9.3",
      "COM1",
      "lpt9 ",
      "CONOUT$",
      // Longer than any file system takes.
      std::string(256, '9'),
  };
  // The bad version texts are wrapped in otherwise valid version documents and join the other
  // answers.
  std::vector<std::pair<std::string, std::string>> cases;
  for (const auto& answer : answers) cases.emplace_back(answer.name, answer.body);
  for (const std::string& ver : badNames) {
    cases.emplace_back("ver " + ver,
                       "<version ver=\"" + ver + "\" next=\"http://h/9.xml\">" + files + "</version>");
  }
  // If a bad answer were taken as a version, the run would go on to 9.xml and p9 and extract A9,
  // which the checks would catch.
  Serve("http://h/9.xml", Description("10.0", "", {}));
  ServePackage("http://h/p9", {{"a.txt", "A9"}});
  ServePackage("http://h/p2", {{"a.txt", "A2"}});
  for (const auto& answer : cases) {
    SCOPED_TRACE(answer.first.substr(0, 80));
    // a.txt is removed each time, so finding it proves that this run extracted it.
    fs::remove(root_ / L"a.txt");
    {
      SCOPED_TRACE("first in the chain: nothing is ended, extracted or written");
      const RunSeen seen = RunAgain({{"http://h/2.xml", answer.second}});
      EXPECT_EQ(seen.requested, std::vector<std::string>{"http://h/2.xml"});
      EXPECT_TRUE(seen.sections.empty());
      EXPECT_TRUE(notesSeen_.empty());  // no dialog was shown, so no client was ended
      EXPECT_FALSE(fs::exists(root_ / L"a.txt"));
      EXPECT_TRUE(fs::is_empty(tmp_));
      EXPECT_EQ(InstalledVersion().GetVer(), "1.0");
      EXPECT_EQ(InstalledVersion().GetNext(), "http://h/2.xml");
      EXPECT_EQ(quitCode_, std::optional<int>(0));
    }
    {
      SCOPED_TRACE("after a good version: that version is applied and its next kept");
      const RunSeen seen =
          RunAgain({{"http://h/2.xml", Description("2.0", "http://h/3.xml", {"http://h/p2"})},
                    {"http://h/3.xml", answer.second}});
      EXPECT_EQ(seen.requested,
                (std::vector<std::string>{"http://h/2.xml", "http://h/3.xml", "http://h/p2"}));
      EXPECT_EQ(seen.sections, std::vector<std::string>{"2.0"});
      EXPECT_EQ(ReadFileBytes(root_ / L"a.txt"), "A2");
      EXPECT_TRUE(errorCodes_.empty());
      EXPECT_EQ(InstalledVersion().GetVer(), "2.0");
      EXPECT_EQ(InstalledVersion().GetNext(), "http://h/3.xml");
      EXPECT_EQ(quitCode_, std::optional<int>(0));
    }
  }
}

// Blanks around a version text, or other text that names a file Windows can make, leave it a version:
// applied, and saved as written.
TEST_F(UpdateEngineTest, VersionTextThatNamesAFileIsAVersionSavedAsWritten) {
  // Covers blanks around a version, an inner space, non-ASCII bytes, and COM10 and "9.3.nul",
  // which are not among the device names the previous test refuses.
  ServePackage("http://h/p2", {{"a.txt", "A2"}});
  const std::string vers[] = {" 9.3 ", "9.3 beta", "\xC2\xA0\xC2\xA0", "COM10", "9.3.nul"};
  for (const std::string& ver : vers) {
    SCOPED_TRACE(ver.substr(0, 20));
    fs::remove(root_ / L"a.txt");
    const RunSeen seen = RunAgain({{"http://h/2.xml", Description(ver, "", {"http://h/p2"})}});
    EXPECT_EQ(seen.sections, std::vector<std::string>{ver});
    EXPECT_EQ(ReadFileBytes(root_ / L"a.txt"), "A2");
    EXPECT_TRUE(errorCodes_.empty());
    EXPECT_TRUE(fs::is_empty(tmp_));
    EXPECT_EQ(InstalledVersion().GetVer(), ver);
    EXPECT_EQ(quitCode_, std::optional<int>(0));
  }
}

// Both packages are written to the one file named after the version, so the second replaces the
// first before extraction and first.txt never appears.
TEST_F(UpdateEngineTest, AllUrisOfAVersionShareOneFileAndTheLastOneIsExtracted) {
  Serve("http://h/2.xml", Description("2.0", "", {"http://h/first", "http://h/second"}));
  ServePackage("http://h/first", {{"first.txt", "1"}});
  ServePackage("http://h/second", {{"second.txt", "2"}});
  Run();
  EXPECT_FALSE(fs::exists(root_ / L"first.txt"));
  EXPECT_EQ(ReadFileBytes(root_ / L"second.txt"), "2");
  EXPECT_EQ(quitCode_, std::optional<int>(0));
}

// Windows opens one file for names that differ in case or in the dots and spaces at their end. The second
// package once replaced the first before that was extracted, and the run failed at every start. The chain
// now ends before the second, as at a repeated address; the next run starts with it.
TEST_F(UpdateEngineTest, VersionWhosePackageWouldShareAFileEndsTheChainBeforeIt) {
  // Pairs are marked shared where Windows opens one file for both texts: names differing in case,
  // or in dots and spaces at the end. A different leading space, or a longer name, makes a
  // distinct file.
  ServePackage("http://h/p2", {{"a.txt", "A"}});
  ServePackage("http://h/p3", {{"b.txt", "B"}});
  const struct {
    const char* first;
    const char* second;
    bool shared;
  } pairs[] = {
      {"9.3", "9.3", true},    {"9.3", "9.3 ", true},  {"9.3", "9.3.", true},
      {"9.3", "9.3. .", true}, {"9.3a", "9.3A", true}, {"9.3 .", "9.3", true},
      {" 9.3 ", " 9.3", true}, {"9.3", " 9.3", false}, {"9.3", "9.3.1", false},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::string("'") + pair.first + "' then '" + pair.second + "'");
    fs::remove(root_ / L"a.txt");
    fs::remove(root_ / L"b.txt");
    const RunSeen seen =
        RunAgain({{"http://h/2.xml", Description(pair.first, "http://h/3.xml", {"http://h/p2"})},
                  {"http://h/3.xml", Description(pair.second, "http://h/4.xml", {"http://h/p3"})}});
    EXPECT_TRUE(errorCodes_.empty());
    EXPECT_EQ(quitCode_, std::optional<int>(0));
    EXPECT_TRUE(fs::is_empty(tmp_));
    EXPECT_EQ(ReadFileBytes(root_ / L"a.txt"), "A");
    // When shared, p3 is never fetched, and the stored next stays 3.xml, so the next run starts
    // from the second version.
    if (pair.shared) {
      EXPECT_EQ(seen.requested,
                (std::vector<std::string>{"http://h/2.xml", "http://h/3.xml", "http://h/p2"}));
      EXPECT_EQ(seen.sections, std::vector<std::string>{pair.first});
      EXPECT_FALSE(fs::exists(root_ / L"b.txt"));
      EXPECT_EQ(InstalledVersion().GetVer(), pair.first);
      EXPECT_EQ(InstalledVersion().GetNext(), "http://h/3.xml");
    } else {
      EXPECT_EQ(seen.sections, (std::vector<std::string>{pair.first, pair.second}));
      EXPECT_EQ(ReadFileBytes(root_ / L"b.txt"), "B");
      EXPECT_EQ(InstalledVersion().GetVer(), pair.second);
    }
  }
}

// The last package of 3.0 has no body, so the run stops with error 3. Both package files stay in
// tmp, nothing is extracted, and the dialog stays open without quitting.
TEST_F(UpdateEngineTest, FailedPackageDownloadStopsWithError3) {
  Serve("http://h/2.xml", Description("2.0", "http://h/3.xml", {"http://h/p2a", "http://h/p2b"}));
  Serve("http://h/3.xml", Description("3.0", "", {"http://h/p3a", "http://h/missing"}));
  ServePackage("http://h/p2a", {{"a.txt", "A"}});
  ServePackage("http://h/p2b", {{"b.txt", "B"}});
  ServePackage("http://h/p3a", {{"c.txt", "C"}});
  Run();
  EXPECT_EQ(errorCodes_, std::vector<int>{3});
  EXPECT_EQ(StatusText(), L"Download File Error.");
  EXPECT_TRUE(fs::exists(tmp_ / L"2.0"));
  EXPECT_TRUE(fs::exists(tmp_ / L"3.0"));
  EXPECT_FALSE(fs::exists(root_ / L"a.txt"));
  EXPECT_EQ(InstalledVersion().GetVer(), "1.0");
  EXPECT_FALSE(quitCode_.has_value());  // the dialog waits for the user
}

// A package that cannot be written whole (a full disk) leaves no package file, not even one that an
// earlier run left under the same version: nothing of that one is applied, and extraction fails.
TEST_F(UpdateEngineTest, PackageThatCannotBeWrittenLeavesNoOlderOneToExtract) {
  // A stale package already sits in tmp under the version's name, and the write limit is one byte
  // short of the new package. The run must fail with error 1 and remove the stale package too.
  fs::create_directories(tmp_);
  ASSERT_TRUE(BuildStore((tmp_ / L"2.0").wstring(), {{"stale.txt", "from an earlier run"}}));
  Serve("http://h/2.xml", Description("2.0", "", {"http://h/p2"}));
  ServePackage("http://h/p2", {{"a.txt", "A2"}});
  {
    pravik_test::WriteLimit full(downloads_.bodies["http://h/p2"].size() - 1);
    Run();
  }
  EXPECT_EQ(errorCodes_, std::vector<int>{1});
  EXPECT_FALSE(fs::exists(root_ / L"stale.txt"));
  EXPECT_FALSE(fs::exists(root_ / L"a.txt"));
  EXPECT_TRUE(fs::is_empty(tmp_)) << "neither the old package nor a part of the new one";
  EXPECT_EQ(InstalledVersion().GetVer(), "1.0");
}

// The package is answered but its results are not pumped before the cancel, so the engine receives
// them after the user has cancelled. Quit code 2 marks that cancel.
TEST_F(UpdateEngineTest, ClosingTheDialogDuringTheDownloadsAppliesNothing) {
  Serve("http://h/2.xml", Description("2.0", "", {"http://h/p2"}));
  ServePackage("http://h/p2", {{"a.txt", "A2"}});
  engine_.Start();
  Pump();
  ASSERT_TRUE(downloads_.AnswerOne());  // the description
  Pump();
  ASSERT_NE(FindDialog(), nullptr);
  // The package's results are queued for the UI thread when the user cancels.
  ASSERT_TRUE(downloads_.AnswerOne());
  ::SendMessageW(FindDialog(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  Pump();
  EXPECT_EQ(quitCode_, std::optional<int>(2));
  EXPECT_FALSE(fs::exists(root_ / L"a.txt"));
  EXPECT_TRUE(fs::exists(tmp_ / L"2.0"));  // written on the worker thread, never extracted
  EXPECT_EQ(InstalledVersion().GetVer(), "1.0");
  EXPECT_TRUE(filesDone_.empty());
}

// Without packages, the notes list no version, since BuildReleaseNotes skips sections without
// URIs, and no dialog is left open.
TEST_F(UpdateEngineTest, ChainOfNotesOnlyFinishesWithoutADownload) {
  Serve("http://h/2.xml", Description("2.0", "http://h/3.xml", {}, "two"));
  Serve("http://h/3.xml", Description("3.0", "http://h/4.xml", {}, "three"));
  Run();
  EXPECT_EQ(downloads_.requested,
            (std::vector<std::string>{"http://h/2.xml", "http://h/3.xml", "http://h/4.xml"}));
  EXPECT_EQ(notesSeen_, std::vector<std::string>{""});
  EXPECT_TRUE(errorCodes_.empty());
  EXPECT_EQ(InstalledVersion().GetVer(), "3.0");
  EXPECT_EQ(InstalledVersion().GetNext(), "http://h/4.xml");
  EXPECT_TRUE(fs::is_empty(tmp_));
  EXPECT_EQ(quitCode_, std::optional<int>(0));
  EXPECT_EQ(FindDialog(), nullptr);
}

// b.txt comes only from p2, so it must read B2 in every case, whatever follows.
TEST_F(UpdateEngineTest, VersionWithoutFilesAddsNoPackageToExtract) {
  ServePackage("http://h/p2", {{"a.txt", "A2"}, {"b.txt", "B2"}});
  ServePackage("http://h/p4", {{"a.txt", "A4"}});
  const std::string withFiles = Description("2.0", "http://h/3.xml", {"http://h/p2"});
  const struct {
    const char* name;
    std::vector<std::string> after;  // a.txt afterwards, and the installed ver and next
    std::map<std::string, std::string> descriptions;
  } cases[] = {
      {"between versions with files",
       {"A4", "4.0", "http://h/5.xml"},
       {{"http://h/2.xml", withFiles},
        {"http://h/3.xml", Description("3.0", "http://h/4.xml", {}, "three")},
        {"http://h/4.xml", Description("4.0", "http://h/5.xml", {"http://h/p4"})}}},
      {"last of the chain",
       {"A2", "3.0", "http://h/4.xml"},
       {{"http://h/2.xml", withFiles},
        {"http://h/3.xml", Description("3.0", "http://h/4.xml", {}, "three")}}},
      // No package file is made or looked for, so its version text need not name one of its own.
      {"named by no plain file name",
       {"A2", "sub\\3", ""},
       {{"http://h/2.xml", withFiles}, {"http://h/3.xml", Description("sub\\3", "", {})}}},
      {"named as the package of an earlier version",
       {"A2", "2.0", ""},
       {{"http://h/2.xml", withFiles}, {"http://h/3.xml", Description("2.0", "", {})}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RenewTaskWindow();
    WriteLocalVersion("1.0", "http://h/2.xml");
    fs::remove(root_ / L"a.txt");
    FakeDownloads downloads;
    downloads.bodies = downloads_.bodies;
    downloads.bodies.insert(c.descriptions.begin(), c.descriptions.end());
    CUpdateEngine engine(downloads);
    engine.SetPaths(root_.wstring() + L"\\", (root_ / L"version2@update.xml").wstring(), tmp_.wstring());
    errorCodes_.clear();
    quitCode_.reset();
    engine.Start();
    Pump();
    while (downloads.AnswerOne()) Pump();
    EXPECT_TRUE(errorCodes_.empty());
    EXPECT_EQ(ReadFileBytes(root_ / L"b.txt"), "B2");
    EXPECT_TRUE(fs::is_empty(tmp_));
    EXPECT_EQ((std::vector<std::string>{ReadFileBytes(root_ / L"a.txt"), InstalledVersion().GetVer(),
                                        InstalledVersion().GetNext()}),
              c.after);
    EXPECT_EQ(quitCode_, std::optional<int>(0));
  }
}

// The handler runs inside the finishing step. The close box must already be greyed, and the cancel
// and close sent then must not stop the update.
TEST_F(UpdateEngineTest, CloseCommandsWhileTheUpdateIsAppliedChangeNothing) {
  Serve("http://h/2.xml", Description("2.0", "", {"http://h/p2"}));
  ServePackage("http://h/p2", {{"a.txt", "A2"}});
  // Connected before the dialog is: runs within the finishing step, before the dialog hears of its end.
  std::optional<bool> closeBoxGreyed;
  const boost::signals2::scoped_connection finish = CNotifyCenter::GetInstance().FinishNotify.Connect([&] {
    HWND dialog = FindDialog();
    closeBoxGreyed = CloseBoxGreyed(dialog);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ::SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  });
  Run();
  EXPECT_EQ(closeBoxGreyed, std::optional<bool>(true));
  EXPECT_EQ(quitCode_, std::optional<int>(0));
  EXPECT_EQ(ReadFileBytes(root_ / L"a.txt"), "A2");
  EXPECT_EQ(InstalledVersion().GetVer(), "2.0");
  EXPECT_EQ(FindDialog(), nullptr);
}

// The package body is no store, so the finishing step fails with error 1 and shows "Copy File
// Error.". The close and cancel posted during the step must not end the loop. Exit code 2
// therefore comes from the close that `user` sends later.
TEST_F(UpdateEngineTest, CloseAndCancelPostedDuringAFailingFinishingStepAreDropped) {
  Serve("http://h/2.xml", Description("2.0", "", {"http://h/p2"}));
  Serve("http://h/p2", "this is not a package");
  CMessageLoop loop;
  AppModule().AddMessageLoop(&loop);
  // Posted from inside the step, as the user's input queues up while the step holds the UI thread.
  const boost::signals2::scoped_connection apply = CNotifyCenter::GetInstance().ApplyNotify.Connect([] {
    ::PostMessageW(FindDialog(), WM_CLOSE, 0, 0);
    ::PostMessageW(FindDialog(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  engine_.Start();
  Pump();
  downloads_.AnswerOne();  // the description
  Pump();
  const HWND dialog = FindDialog();
  downloads_.AnswerOne();  // the package: the finishing step is queued for the loop
  UserAtIdle user(dialog, dialog, WM_CLOSE, 0);
  loop.AddIdleHandler(&user);
  const int exitCode = RunLoopBounded(loop);
  loop.RemoveIdleHandler(&user);
  AppModule().RemoveMessageLoop();

  EXPECT_EQ(errorCodes_, std::vector<int>{1});
  EXPECT_EQ(user.statusSeen, std::optional<std::wstring>(L"Copy File Error."));
  EXPECT_FALSE(user.closeBoxGreyedSeen);
  EXPECT_EQ(exitCode, 2);  // the user's own close, once the error was shown
  EXPECT_EQ(InstalledVersion().GetVer(), "1.0");
}

// Records whether a.txt exists each time ApplyNotify fires, so {false} also proves it fired once.
TEST_F(UpdateEngineTest, TheDialogHearsOfTheFinishingStepBeforeAnythingIsExtracted) {
  Serve("http://h/2.xml", Description("2.0", "", {"http://h/p2"}));
  ServePackage("http://h/p2", {{"a.txt", "A2"}});
  std::vector<bool> extractedAtApply;
  const boost::signals2::scoped_connection apply = CNotifyCenter::GetInstance().ApplyNotify.Connect(
      [&] { extractedAtApply.push_back(fs::exists(root_ / L"a.txt")); });
  Run();
  EXPECT_EQ(extractedAtApply, std::vector<bool>{false});
  EXPECT_EQ(ReadFileBytes(root_ / L"a.txt"), "A2");
}

// 3.xml names 2.xml again. The chain ends there without a second request, keeping both sections.
TEST_F(UpdateEngineTest, ChainLeadingBackIntoItselfEnds) {
  Serve("http://h/2.xml", Description("2.0", "http://h/3.xml", {"http://h/p"}));
  Serve("http://h/3.xml", Description("3.0", "http://h/2.xml", {"http://h/p"}));
  Run();
  EXPECT_EQ(SectionVersions(), (std::vector<std::string>{"2.0", "3.0"}));
  EXPECT_EQ(std::count(downloads_.requested.begin(), downloads_.requested.end(), "http://h/2.xml"), 1);
}

// Counts the sections already stored when each URL is requested.
TEST_F(UpdateEngineTest, EachSectionIsStoredBeforeTheChainGoesOn) {
  Serve("http://h/2.xml", Description("2.0", "http://h/3.xml", {"http://h/p2"}));
  Serve("http://h/3.xml", Description("3.0", "http://h/4.xml", {"http://h/p3"}));
  std::map<std::string, size_t> sectionsAtRequest;
  downloads_.onRequest = [this, &sectionsAtRequest](const std::string& url) {
    sectionsAtRequest[url] = engine_.Sections().size();
  };
  Run();
  EXPECT_EQ(sectionsAtRequest["http://h/2.xml"], 0u);
  EXPECT_EQ(sectionsAtRequest["http://h/3.xml"], 1u);
  EXPECT_EQ(sectionsAtRequest["http://h/4.xml"], 2u);
}

// The two descriptions are requested with a 4 MiB body limit and a total time limit. The package
// gets INT32_MAX and no total time limit.
TEST_F(UpdateEngineTest, DescriptionsAreBoundedInSizeAndTimeAndPackagesKeepTheDefaults) {
  Serve("http://h/2.xml", Description("2.0", "http://h/3.xml", {"http://h/p2"}));
  ServePackage("http://h/p2", {{"a.txt", "A2"}});
  Run();
  ASSERT_EQ(downloads_.requested,
            (std::vector<std::string>{"http://h/2.xml", "http://h/3.xml", "http://h/p2"}));
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(downloads_.requestedLimits[i].maxBodyBytes, 4 * 1024 * 1024) << downloads_.requested[i];
    EXPECT_TRUE(downloads_.requestedLimits[i].totalTimeLimited) << downloads_.requested[i];
  }
  EXPECT_EQ(downloads_.requestedLimits[2].maxBodyBytes, INT32_MAX);
  EXPECT_FALSE(downloads_.requestedLimits[2].totalTimeLimited);
}

// The repeated address ends the chain after one request, while the version is still applied with
// itself stored as next.
TEST_F(UpdateEngineTest, DescriptionNamingItselfAsNextIsApplied) {
  Serve("http://h/2.xml", Description("2.0", "http://h/2.xml", {"http://h/p2"}));
  ServePackage("http://h/p2", {{"a.txt", "A2"}});
  Run();
  EXPECT_EQ(std::count(downloads_.requested.begin(), downloads_.requested.end(), "http://h/2.xml"), 1);
  EXPECT_EQ(ReadFileBytes(root_ / L"a.txt"), "A2");
  EXPECT_EQ(InstalledVersion().GetVer(), "2.0");
  EXPECT_EQ(InstalledVersion().GetNext(), "http://h/2.xml");
  EXPECT_EQ(quitCode_, std::optional<int>(0));
}

// Ten more new URLs are served than the limit allows. Requests and sections both stop at exactly
// kMaxChainLength.
TEST_F(UpdateEngineTest, EndlessChainOfNewUrlsIsCut) {
  for (size_t i = 0; i < CUpdateEngine::kMaxChainLength + 10; ++i) {
    Serve("http://h/" + std::to_string(i + 2) + ".xml",
          Description(std::to_string(i + 2), "http://h/" + std::to_string(i + 3) + ".xml", {}));
  }
  Run();
  EXPECT_EQ(downloads_.requested.size(), CUpdateEngine::kMaxChainLength);
  EXPECT_EQ(engine_.Sections().size(), CUpdateEngine::kMaxChainLength);
}

// A stray quote breaks the stored XML. The run reports error 2, requests nothing and quits with 0.
TEST_F(UpdateEngineTest, BadLocalVersionFileGivesError2AndQuits) {
  WriteLocalVersion("1.0\"", "x");  // attribute quoting broken
  Run();
  EXPECT_EQ(errorCodes_, std::vector<int>{2});
  EXPECT_TRUE(downloads_.requested.empty());
  EXPECT_EQ(quitCode_, std::optional<int>(0));
}

// Without the store there is no next address, and the engine asks once for the empty URL before
// ending.
TEST_F(UpdateEngineTest, MissingVersionStoreEndsWithNothingDone) {
  fs::remove(root_ / L"version2");
  Run();
  EXPECT_EQ(downloads_.requested, std::vector<std::string>{""});
  EXPECT_TRUE(errorCodes_.empty());
  EXPECT_EQ(quitCode_, std::optional<int>(0));
}

// The copied client writes started.log when it starts. The second wait retries the delete until
// the running client has let go of its file; a file that is already gone also ends the wait.
TEST_F(UpdateEngineTest, StartsTheClientAfterASuccessfulUpdate) {
  fs::copy_file(pravik_test::ProgramFolder() / L"updater_stand_in_client.exe", root_ / L"Client.exe");
  Serve("http://h/2.xml", Description("2.0", "", {"http://h/p2"}));
  ServePackage("http://h/p2", {{"a.txt", "A2"}});
  Run();
  EXPECT_TRUE(pravik_test::WaitUntil(
      [&] { return ReadFileBytes(root_ / L"started.log").find("Client.exe") != std::string::npos; },
      std::chrono::seconds(5)))
      << "the client was not started";
  // The client removes nothing; wait for it to let go of the folder.
  pravik_test::WaitUntil(
      [&] {
        std::error_code busy;
        return fs::remove(root_ / L"Client.exe", busy) || !busy;
      },
      std::chrono::seconds(5));
}

// 4.25 has no URIs and is left out. Each listed version is "ver:\r\nnote\r\n\r\n" in list order.
TEST(BuildReleaseNotes, ListsVersionsWithPackagesInOrder) {
  std::list<boost::shared_ptr<CVersionFileSection>> sections;
  auto add = [&](const std::string& ver, std::vector<std::string> uris, const std::string& note) {
    sections.push_back(boost::make_shared<CVersionFileSection>(ver, uris, ""));
    sections.back()->SetNote(note);
  };
  add("4.2", {"u"}, "A");
  add("4.25", {}, "skipped");
  add("4.3", {"u", "v"}, "B");
  EXPECT_EQ(BuildReleaseNotes(sections), "4.2:\r\nA\r\n\r\n4.3:\r\nB\r\n\r\n");
}

// Relative paths resolve against the program folder, and SetPaths creates the temp folder with its
// missing parents. SetApps splits its first text at '|': "|x.exe|C:\abs\y.exe|" gives four
// entries, the empty ones becoming the folder itself and the absolute one kept as written. The run
// path "--z" is also resolved against the folder.
TEST(CUpdateEngineSettings, ResolvesAgainstTheUpdaterFolder) {
  FakeDownloads downloads;
  CUpdateEngine engine(downloads);
  const fs::path dir = pravik_test::ProgramFolder();
  TempFolder folder(L"settings");
  engine.SetPaths(L"../", L"../version2@update.xml", (folder.path() / L"a" / L"b").wstring());
  EXPECT_EQ(engine.RootDir(), (dir.parent_path() / L"").wstring());
  EXPECT_EQ(engine.VersionFilePath(), (dir.parent_path() / L"version2@update.xml").wstring());
  EXPECT_TRUE(fs::is_directory(folder.path() / L"a" / L"b"));
  engine.SetApps(L"|x.exe|C:\\abs\\y.exe|", L"--z");
  EXPECT_EQ(engine.ClientExePaths(),
            (std::vector<std::wstring>{(dir / L"").wstring(), (dir / L"x.exe").wstring(), L"C:\\abs\\y.exe",
                                       (dir / L"").wstring()}));
  EXPECT_EQ(engine.RunPath(), (dir / L"--z").wstring());
}

}  // namespace
