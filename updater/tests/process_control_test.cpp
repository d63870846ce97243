#include "updater/process_control.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/unique_handles.h"
#include "testsupport/file_bytes.h"
#include "testsupport/program_folder.h"
#include "testsupport/temp_folder.h"
#include "testsupport/wait_until.h"

namespace fs = std::filesystem;

namespace {

using pravik_test::TempFolder;

TEST(ExeNamesMatch, FoldsOnlyAsciiLetters) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    bool match;
  } cases[] = {
      {L"Pravik.exe", L"Pravik.exe", true},
      {L"pravik.EXE", L"Pravik.exe", true},
      {L"Pravik.exe", L"Pravik.ex", false},
      {L"Pravik.exe", L"Pravik.exe ", false},
      {L"\u00e4pp.exe", L"\u00e4PP.exe", true},
      {L"\u00e4pp.exe", L"\u00c4pp.exe", false},  // non-ASCII case differs
      {L"", L"", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExeNamesMatch(c.a, c.b), c.match) << "'" << fs::path(c.a).string() << "'";
}

// Copies of the stand-in client in a fresh folder, started and watched by the test.
class ClientProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_.path() / L"other");
    std::ofstream(folder_.path() / L"keep-running").put('1');
    std::ofstream(folder_.path() / L"other" / L"keep-running").put('1');
  }
  void TearDown() override {
    fs::remove(folder_.path() / L"keep-running");
    fs::remove(folder_.path() / L"other" / L"keep-running");
    // Waits up to 10 seconds for each process once its file is gone, so none is left behind.
    for (const pravik::UniqueHandle& p : processes_) ::WaitForSingleObject(p.get(), 10000);
  }

  fs::path PlaceClient(const fs::path& relative) {
    const fs::path target = folder_.path() / relative;
    fs::create_directories(target.parent_path());
    fs::copy_file(StandInPath(), target, fs::copy_options::overwrite_existing);
    return target;
  }

  HANDLE Start(const fs::path& exe) {
    // Quoted so that spaces in the temporary path stay in one argument; CreateProcessW needs a
    // writable buffer.
    std::wstring commandLine = L"\"" + exe.wstring() + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    EXPECT_TRUE(::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 exe.parent_path().c_str(), &si, &pi));
    // The thread handle is closed at the end of this scope.
    const pravik::UniqueHandle thread(pi.hThread);  // only the process is watched
    processes_.emplace_back(pi.hProcess);
    // Waiting for the log line means the process is up before the test tries to end it.
    WaitUntilLogged(exe);
    return pi.hProcess;
  }

  // Waits up to 5 seconds for the process to exit.
  static bool Ended(HANDLE process) { return ::WaitForSingleObject(process, 5000) == WAIT_OBJECT_0; }
  // True while the process is still alive after 300 ms.
  static bool Running(HANDLE process) { return ::WaitForSingleObject(process, 300) == WAIT_TIMEOUT; }

  TempFolder folder_{L"process_control"};

 private:
  static fs::path StandInPath() { return pravik_test::ProgramFolder() / L"updater_stand_in_client.exe"; }

  // The client's own start line shows that its image is mapped and its path readable.
  static void WaitUntilLogged(const fs::path& exe) {
    // All clients started from one folder share this log.
    const fs::path log = exe.parent_path() / L"started.log";
    EXPECT_TRUE(pravik_test::WaitUntil(
        [&] { return pravik_test::ReadFileBytes(log).find(exe.filename().string()) != std::string::npos; },
        std::chrono::seconds(5)))
        << "client did not start: " << exe.string();
  }

  std::vector<pravik::UniqueHandle> processes_;
};

TEST_F(ClientProcesses, EndsEveryInstanceOfTheTargetAndSparesNamesakesElsewhere) {
  const fs::path client = PlaceClient(L"Pravik.exe");
  const fs::path namesake = PlaceClient(fs::path(L"other") / L"Pravik.exe");
  HANDLE first = Start(client);
  HANDLE second = Start(client);
  HANDLE elsewhere = Start(namesake);

  // Both instances of `client` must end, while the copy under "other", with the same name and
  // bytes, keeps running.
  KillProcessesByPath(client.wstring());

  EXPECT_TRUE(Ended(first));
  EXPECT_TRUE(Ended(second));
  DWORD code = 1;
  ::GetExitCodeProcess(first, &code);
  // The first instance is expected to report exit code 0.
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(Running(elsewhere));
}

TEST_F(ClientProcesses, TargetNameDifferingInAsciiCaseMatches) {
  const fs::path client = PlaceClient(L"Quarnelle.exe");
  HANDLE process = Start(client);
  KillProcessesByPath((folder_.path() / L"QUARNELLE.EXE").wstring());
  EXPECT_TRUE(Ended(process));
}

TEST_F(ClientProcesses, FolderMissingFileAndDifferentFileMatchNothing) {
  const fs::path client = PlaceClient(L"Pravik.exe");
  const fs::path lookalike = PlaceClient(fs::path(L"other") / L"Pravik.exe");
  HANDLE process = Start(client);
  // None of these names the running file: a folder, a missing path, a copy elsewhere, or an empty
  // string.
  const std::wstring targets[] = {
      folder_.path().wstring() + L"\\",  // an empty --app piece resolves to a folder
      (folder_.path() / L"missing" / L"Pravik.exe").wstring(),
      lookalike.wstring(),  // same name, same bytes, another file
      L"",
  };
  for (const std::wstring& target : targets) KillProcessesByPath(target);
  EXPECT_TRUE(Running(process));
}

TEST(IsSameFile, ComparesIdentityNotText) {
  TempFolder folder(L"same_file");
  const fs::path a = folder.path() / L"a.bin";
  std::ofstream(a) << "x";
  std::ofstream(folder.path() / L"b.bin") << "x";
  // A path through "sub\.." and in another case still names the same file.
  EXPECT_TRUE(IsSameFile(a.wstring(), (folder.path() / L"sub" / L".." / L"A.BIN").wstring()));
  EXPECT_FALSE(IsSameFile(a.wstring(), (folder.path() / L"b.bin").wstring()));
  EXPECT_FALSE(IsSameFile(a.wstring(), (folder.path() / L"none").wstring()));
  // A file that does not exist is never the same as any file, even itself.
  EXPECT_FALSE(IsSameFile((folder.path() / L"none").wstring(), (folder.path() / L"none").wstring()));
}

TEST(RunProgram, ReportsWhetherTheShellStartedIt) {
  TempFolder folder(L"run_program");
  // False when the program does not exist, since nothing was started.
  EXPECT_FALSE(RunProgram((folder.path() / L"nothing-here.exe").wstring()));
}

}  // namespace
