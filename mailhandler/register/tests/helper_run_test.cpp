// PravikHelper.exe run as an installer would run it: from the installation folder, a path with blanks.
// The test owns the keys the program writes and deletes them first.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/unique_handles.h"
#include "mailhandler/register/tests/registry_state.h"
#include "testsupport/program_folder.h"
#include "testsupport/temp_folder.h"

namespace mailhandler::testing {
namespace {
namespace fs = std::filesystem;

// Spelled out here rather than taken from registration.h, so the test compares against the literal
// keys and not whatever the constants hold.
const wchar_t kProgIdKey[] = L"SOFTWARE\\Classes\\Pravik.Url.mailto";
const wchar_t kClientKey[] = L"SOFTWARE\\Clients\\Mail\\Pravik";
const wchar_t kRegisteredApps[] = L"SOFTWARE\\RegisteredApplications";
const wchar_t kUserChoiceKey[] =
    L"Software\\Microsoft\\Windows\\Shell\\Associations\\URLAssociations\\MAILTO\\UserChoice";
const wchar_t kUserMailKey[] = L"Software\\Clients\\Mail";
const wchar_t kClassesMailtoCommand[] = L"mailto\\shell\\open\\command";
// Under Wine, the Windows version a program sees can be set per program name.
const wchar_t kWineVersionKey[] = L"Software\\Wine\\AppDefaults\\PravikHelper.exe";

// In the two shared keys only Pravik's own value is deleted, so other programs' entries there
// survive the test.
void DeleteOwnedState() {
  DeleteTree(HKEY_LOCAL_MACHINE, kProgIdKey);
  DeleteTree(HKEY_LOCAL_MACHINE, kClientKey);
  DeleteValue(HKEY_LOCAL_MACHINE, kRegisteredApps, L"Pravik");
  DeleteTree(HKEY_CURRENT_USER, kUserChoiceKey);
  DeleteValue(HKEY_CURRENT_USER, kUserMailKey, L"");
}

// Holds the entries of the owned trees plus the two single values under fixed labels. The first
// test counts its size, and the second compares it for equality.
RegistryState OwnedState() {
  RegistryState state;
  CaptureTree(HKEY_LOCAL_MACHINE, kProgIdKey, state);
  CaptureTree(HKEY_LOCAL_MACHINE, kClientKey, state);
  CaptureTree(HKEY_CURRENT_USER, kUserChoiceKey, state);
  if (auto v = ReadValue(HKEY_LOCAL_MACHINE, kRegisteredApps, L"Pravik"))
    state[L"RegisteredApplications"] = *v;
  if (auto v = ReadValue(HKEY_CURRENT_USER, kUserMailKey, L"")) state[L"user default"] = *v;
  return state;
}

bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  // Wine's ntdll exports wine_get_version, and the Windows one does not.
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

struct RunResult {
  DWORD exitCode = 0xFFFFFFFF;
  std::string output;  // standard output and standard error together
};

// Runs the program with the arguments and waits for it; its console output is collected through a pipe.
RunResult RunProgram(const fs::path& program, const std::wstring& arguments) {
  RunResult result;
  // Inheritable so that the child can receive the write end as its output handles.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE pipeRead = nullptr, pipeWrite = nullptr;
  if (!CreatePipe(&pipeRead, &pipeWrite, &inherit, 0)) return result;
  const pravik::UniqueHandle readEnd(pipeRead);
  pravik::UniqueHandle writeEnd(pipeWrite);
  // The read end is then made uninheritable, so the child gets only the write end.
  SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd.get();
  startup.hStdError = writeEnd.get();
  // The program path is quoted because the test folder has blanks. CreateProcessW may write to the
  // command line, hence the mutable buffer.
  std::wstring commandLine = L"\"" + program.wstring() + L"\" " + arguments;
  PROCESS_INFORMATION process = {};
  const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  // Without this, the test's own copy keeps the pipe open and the reading loop below never ends.
  writeEnd.reset();  // the program holds its own; the pipe ends when the program's copy goes
  if (started) {
    const pravik::UniqueHandle processHandle(process.hProcess);
    const pravik::UniqueHandle threadHandle(process.hThread);
    char buffer[512];
    DWORD read = 0;
    // Ends when ReadFile fails, which happens once every write end, including the child's, is
    // closed.
    while (ReadFile(readEnd.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
      result.output.append(buffer, read);
    // Waits at most 30 seconds. A program still running after that reports STILL_ACTIVE as its
    // exit code, and a program never started leaves the 0xFFFFFFFF default.
    WaitForSingleObject(processHandle.get(), 30000);
    GetExitCodeProcess(processHandle.get(), &result.exitCode);
  }
  return result;
}

class HelperRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The helper registers the folder it runs from, so it is copied into the temporary folder
    // before any run.
    fs::copy_file(pravik_test::ProgramFolder() / L"PravikHelper.exe", helper_);
    DeleteTestState();
  }
  void TearDown() override { DeleteTestState(); }

  // What the program writes, and the Windows version a test chose for it.
  static void DeleteTestState() {
    DeleteOwnedState();
    DeleteTree(HKEY_CURRENT_USER, kWineVersionKey);
  }

  std::wstring In(const wchar_t* file) const { return folder_.path().wstring() + L"\\" + file; }

  // Blanks and a non-ASCII character in the folder name test the quoting and the wide registry
  // texts. It is declared before helper_ so that it is built first, since helper_ reads its path.
  pravik_test::TempFolder folder_{L"Pravik Mail \u00e9"};
  const fs::path helper_ = folder_.path() / L"PravikHelper.exe";
};

TEST_F(HelperRunTest, WritesEveryEntryFromItsOwnFolder) {
  // The arguments are there only to show that the program ignores them: it still exits with 0 and
  // prints nothing.
  const RunResult run = RunProgram(helper_, L"--ignored /x \"an argument\"");
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(run.output, "");

  const std::wstring client = In(L"Pravik.exe");
  const std::wstring icon = client + L",0";
  const std::wstring compose = L"\"" + client + L"\" -compose \"%1\"";
  const std::wstring caps = std::wstring(kClientKey) + L"\\Capabilities";
  struct Expected {
    HKEY root;
    std::wstring key;
    std::wstring name;
    std::wstring data;
  };
  const Expected entries[] = {
      {HKEY_LOCAL_MACHINE, kProgIdKey, L"", L"Pravik URL"},
      {HKEY_LOCAL_MACHINE, std::wstring(kProgIdKey) + L"\\DefaultIcon", L"", icon},
      {HKEY_LOCAL_MACHINE, std::wstring(kProgIdKey) + L"\\shell\\open\\command", L"", compose},
      {HKEY_LOCAL_MACHINE, kClientKey, L"", L"Pravik"},
      {HKEY_LOCAL_MACHINE, kClientKey, L"DllPath", In(L"PravikMAPI.dll")},
      {HKEY_LOCAL_MACHINE, std::wstring(kClientKey) + L"\\DefaultIcon", L"", icon},
      {HKEY_LOCAL_MACHINE, std::wstring(kClientKey) + L"\\shell\\open\\command", L"", client},
      {HKEY_LOCAL_MACHINE, caps, L"ApplicationName", L"Pravik"},
      {HKEY_LOCAL_MACHINE, caps, L"ApplicationDescription", L"Pravik"},
      {HKEY_LOCAL_MACHINE, caps, L"ApplicationIcon", icon},
      {HKEY_LOCAL_MACHINE, caps + L"\\URLAssociations", L"mailto", L"Pravik.Url.mailto"},
      {HKEY_LOCAL_MACHINE, kRegisteredApps, L"Pravik", caps},
      {HKEY_LOCAL_MACHINE, std::wstring(kClientKey) + L"\\Protocols\\mailto\\DefaultIcon", L"", icon},
      {HKEY_LOCAL_MACHINE, std::wstring(kClientKey) + L"\\Protocols\\mailto\\shell\\open\\command", L"",
       compose},
      {HKEY_CURRENT_USER, kUserChoiceKey, L"Progid", L"Pravik.Url.mailto"},
      {HKEY_CURRENT_USER, kUserMailKey, L"", L"Pravik"},
  };
  for (const Expected& e : entries) {
    const auto value = ReadValue(e.root, e.key, e.name);
    ASSERT_TRUE(value.has_value()) << "missing: " << ::testing::PrintToString(e.key + L"|" + e.name);
    EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ)) << ::testing::PrintToString(e.key);
    EXPECT_EQ(value->bytes, StringBytes(e.data)) << ::testing::PrintToString(e.key + L"|" + e.name);
  }
  // The sixteen values above are all the program wrote under the keys it owns.
  EXPECT_EQ(OwnedState().size(), 16u);
}

// The owned state after a second run must equal the first, value for value.
TEST_F(HelperRunTest, RunningTwiceLeavesTheSameState) {
  ASSERT_EQ(RunProgram(helper_, L"").exitCode, 0u);
  const RegistryState first = OwnedState();
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(RunProgram(helper_, L"").exitCode, 0u);
  EXPECT_TRUE(OwnedState() == first);
}

// Before Windows 7 the user's choice is not written; the classes' mailto command is taken from the
// client's own mailto command instead.
TEST_F(HelperRunTest, BeforeWindows7CopiesTheMailtoCommand) {
  if (!RunningUnderWine()) GTEST_SKIP() << "the Windows version can be chosen per program only under Wine";
  // The mailto command under HKEY_CLASSES_ROOT is shared with the system, so its prior value is
  // saved to be restored.
  const auto saved = ReadValue(HKEY_CLASSES_ROOT, kClassesMailtoCommand, L"");
  // Makes Wine report Windows Vista to PravikHelper.exe, which sends SetDefaultMailtoHandler down
  // its pre-Windows 7 branch; TearDown deletes the key again.
  WriteString(HKEY_CURRENT_USER, kWineVersionKey, L"Version", L"vista");

  const RunResult run = RunProgram(helper_, L"");
  const auto written = ReadValue(HKEY_CLASSES_ROOT, kClassesMailtoCommand, L"");
  const bool choiceWritten = ReadValue(HKEY_CURRENT_USER, kUserChoiceKey, L"Progid").has_value();
  const auto userDefault = ReadValue(HKEY_CURRENT_USER, kUserMailKey, L"");

  // Put the prefix's own mailto command back before judging.
  if (saved && saved->type == REG_SZ) {
    const wchar_t* text = reinterpret_cast<const wchar_t*>(saved->bytes.data());
    // Bounded by the saved byte count in units, in case the stored text has no terminator.
    WriteString(HKEY_CLASSES_ROOT, kClassesMailtoCommand, L"",
                std::wstring(text, wcsnlen(text, saved->bytes.size() / sizeof(wchar_t))));
  } else {
    // If there was no earlier REG_SZ value, the written one is deleted.
    DeleteValue(HKEY_CLASSES_ROOT, kClassesMailtoCommand, L"");
  }

  EXPECT_EQ(run.exitCode, 0u);
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(written->type, static_cast<DWORD>(REG_SZ));
  // The copied text is the compose command that RegisterMailClient wrote under the client's
  // Protocols\mailto key earlier in the same run.
  EXPECT_EQ(written->bytes, StringBytes(L"\"" + In(L"Pravik.exe") + L"\" -compose \"%1\""));
  EXPECT_FALSE(choiceWritten);
  ASSERT_TRUE(userDefault.has_value());
  EXPECT_EQ(userDefault->bytes, StringBytes(L"Pravik"));
}

}  // namespace
}  // namespace mailhandler::testing
