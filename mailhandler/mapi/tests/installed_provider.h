// A fresh installation of PravikMAPI.dll for one test: a temporary folder whose name holds blanks and a
// non-ASCII character, with a copy of the built library and, optionally, the recording stand-in client
// as "Pravik.exe"; the library is loaded from there. Everything is unloaded and removed at the end.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/unique_handles.h"
#include "testsupport/temp_folder.h"

namespace mailhandler::testing {

// What the stand-in client recorded: its arguments after the program name, as the C runtime and as
// CommandLineToArgvW split them (UTF-8), and its whole command line.
struct ReceivedCall {
  std::string commandLine;
  std::vector<std::string> crtArgs;
  std::vector<std::string> shellArgs;
};

class InstalledProvider {
 public:
  explicit InstalledProvider(bool withClient);
  InstalledProvider(const InstalledProvider&) = delete;
  InstalledProvider& operator=(const InstalledProvider&) = delete;

  HMODULE library() const { return library_.get(); }
  const std::filesystem::path& folder() const { return folder_.path(); }

  template <class Function>
  Function Export(const char* name) const {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library_.get(), name)));
  }

  // Forgets an earlier record, so that the next WaitForCall sees only the next start of the client.
  void ForgetCalls() const;
  // The record of the client's start, or nothing when none arrives within the limit.
  std::optional<ReceivedCall> WaitForCall(std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

 private:
  pravik_test::TempFolder folder_;
  // Unloaded before the folder goes: a loaded library could not be removed with it.
  pravik::UniqueHmodule library_;
};

// The tests of a suite share one installation with the client, made before the first test.
class InstalledProviderSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { provider_ = std::make_unique<InstalledProvider>(true); }
  static void TearDownTestSuite() { provider_.reset(); }

  inline static std::unique_ptr<InstalledProvider> provider_;
};

}  // namespace mailhandler::testing
