// Requests that Windows could only hand to the client cut short: the library must start nothing and fail,
// and the longest command line that does fit must still arrive whole.
#include <windows.h>
#include <mapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mailhandler/mapi/tests/installed_provider.h"
#include "mailhandler/mapi/tests/owned_message.h"
#include "store/utf_convert.h"

namespace mailhandler::testing {
namespace {

// Windows holds a command line of at most 32,767 UTF-16 units, its terminating zero included.
constexpr size_t kLongestCommandLine = 32766;

std::string Repeat(const std::string& text, size_t count) {
  std::string result;
  for (size_t i = 0; i < count; ++i) result += text;
  return result;
}

// The arguments after the program name are "-input" and the request, byte for byte.
::testing::AssertionResult ArrivedWhole(const std::vector<std::string>& args, const std::string& request) {
  if (args.size() != 2 || args[0] != "-input")
    return ::testing::AssertionFailure() << args.size() << " arguments instead of \"-input\" and the request";
  if (args[1] != request) {
    return ::testing::AssertionFailure()
           << "a request of " << args[1].size() << " bytes instead of " << request.size();
  }
  return ::testing::AssertionSuccess();
}

class CommandLineLimitTest : public InstalledProviderSuite {
 protected:
  static ULONG Send(std::vector<std::string> addresses, std::vector<std::string> paths) {
    OwnedMessage message(std::move(addresses), std::move(paths));
    provider_->ForgetCalls();
    return provider_->Export<LPMAPISENDMAIL>("MAPISendMail")(0, 0, message.get(), 0, 0);
  }
  static bool ClientStarted() { return provider_->WaitForCall(std::chrono::seconds(1)).has_value(); }
};

TEST_F(CommandLineLimitTest, RequestsLongerThanACommandLineStartNoClient) {
  struct Case {
    const char* name;
    std::vector<std::string> addresses;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {"2000 recipients of 15 bytes", std::vector<std::string>(2000, "abcdefghi@x.org"), {}},
      {"one address of 33,000 bytes", {std::string(33000, 'a')}, {}},
      {"100 attachments of 330 bytes",
       {"a@x.org"},
       std::vector<std::string>(100, "C:\\" + std::string(327, 'f'))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Send(c.addresses, c.paths), MAPI_E_FAILURE) << c.name;
    EXPECT_FALSE(ClientStarted()) << c.name;
  }
}

TEST_F(CommandLineLimitTest, TheLongestCommandLineArrivesWholeAndOneUnitMoreStartsNothing) {
  // What the shell puts around the request, measured on the command line that the client receives.
  ASSERT_EQ(Send({""}, {}), SUCCESS_SUCCESS);
  const auto empty = provider_->WaitForCall();
  ASSERT_TRUE(empty.has_value()) << "the client was not started";
  const size_t frame = Utf8ToUtf16(empty->commandLine).size();
  ASSERT_LT(frame, kLongestCommandLine);

  char eAcute[8] = {};
  BOOL lossy = FALSE;
  ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, L"\u00e9", -1, eAcute, sizeof eAcute, nullptr, &lossy), 0);
  ASSERT_FALSE(lossy) << "the ANSI code page has no e-acute";

  // An address of fillers, padded with 'a' up to the longest command line. A filler costs the given
  // number of command-line units: a double quote is escaped for JSON and again for the command line.
  struct Case {
    const char* name;
    std::string filler;      // ANSI
    std::string jsonFiller;  // as it stands in the request, UTF-8
    size_t units;
  };
  const Case cases[] = {
      {"plain", "a", "a", 1},
      {"non-ASCII: two UTF-8 bytes, one unit", eAcute, "\xC3\xA9", 1},
      {"double quotes", "\"", "\\\"", 4},
  };
  for (const Case& c : cases) {
    const size_t room = kLongestCommandLine - frame;
    const size_t fillers = room / c.units;
    const size_t padding = room - fillers * c.units;
    const std::string address = Repeat(c.filler, fillers) + std::string(padding, 'a');
    const std::string request = R"({"action": "compose", "value": {"addrs": [")" +
                                Repeat(c.jsonFiller, fillers) + std::string(padding, 'a') +
                                R"("], "files": []}})";

    ASSERT_EQ(Send({address}, {}), SUCCESS_SUCCESS) << c.name;
    const auto call = provider_->WaitForCall();
    ASSERT_TRUE(call.has_value()) << c.name << ": the client was not started";
    EXPECT_EQ(Utf8ToUtf16(call->commandLine).size(), kLongestCommandLine) << c.name;
    EXPECT_TRUE(ArrivedWhole(call->crtArgs, request)) << c.name;
    EXPECT_TRUE(ArrivedWhole(call->shellArgs, request)) << c.name;

    EXPECT_EQ(Send({address + "a"}, {}), MAPI_E_FAILURE) << c.name;
    EXPECT_FALSE(ClientStarted()) << c.name;
  }
}

}  // namespace
}  // namespace mailhandler::testing
