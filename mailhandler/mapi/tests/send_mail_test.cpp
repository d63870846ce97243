/*
 * Tests PrepareSendMail, which checks a Simple MAPI message against its limits and, when it
 * accepts the message, fills a wide parameter string with "-input" and a quoted JSON compose
 * request. TestMessage builds messages over caller-owned texts. It also fills display names, file
 * names, subject and note, so the tests can show that only addresses and paths reach the request.
 * RequestFromParameters splits the result with CommandLineToArgvW, as the client's command line
 * would be split, and returns the request in UTF-8. The tests compare that request with texts
 * built by Request.
 */
#include "mailhandler/mapi/send_mail.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/utf_convert.h"

namespace mailhandler {
namespace {

// A message over caller-owned lists; a null text stands for a null address or path.
class TestMessage {
 public:
  // Stores pointers to the caller's texts, not copies, so the strings behind them must outlive the
  // message.
  TestMessage(const std::vector<const char*>& addresses, const std::vector<const char*>& paths) {
    // Lists are never null here, even when empty; cases that need a null list set it so.
    recipients_.reserve(addresses.size() + 1);
    // Reserving one more than the size makes each vector allocate even when it is empty, which is
    // how its data() stays non-null for the empty lists.
    files_.reserve(paths.size() + 1);
    for (const char* address : addresses) {
      MapiRecipDesc recipient = {};
      recipient.ulRecipClass = MAPI_TO;
      recipient.lpszName = const_cast<char*>("Display Name");
      recipient.lpszAddress = const_cast<char*>(address);
      recipients_.push_back(recipient);
    }
    for (const char* path : paths) {
      MapiFileDesc file = {};
      // (ULONG)-1 is the Simple MAPI value for an attachment with no position in the note text.
      file.nPosition = static_cast<ULONG>(-1);
      file.lpszPathName = const_cast<char*>(path);
      file.lpszFileName = const_cast<char*>("shown.name");
      files_.push_back(file);
    }
    message_.lpszSubject = const_cast<char*>("SUBJECT-TEXT");
    message_.lpszNoteText = const_cast<char*>("NOTE-TEXT");
    message_.nRecipCount = static_cast<ULONG>(recipients_.size());
    message_.lpRecips = recipients_.data();
    message_.nFileCount = static_cast<ULONG>(files_.size());
    message_.lpFiles = files_.data();
  }
  MapiMessage& message() { return message_; }

 private:
  std::vector<MapiRecipDesc> recipients_;
  std::vector<MapiFileDesc> files_;
  MapiMessage message_ = {};
};

std::vector<const char*> Repeated(const char* text, size_t count) {
  return std::vector<const char*>(count, text);
}

// The compose request as the client would receive it after "-input".
std::string RequestFromParameters(const std::wstring& parameters) {
  // A program token is put first because CommandLineToArgvW reads the first token as the program
  // name under its own rules; the parameters then become arguments 1 and 2.
  const std::wstring commandLine = L"Pravik.exe " + parameters;
  int count = 0;
  wchar_t** args = CommandLineToArgvW(commandLine.c_str(), &count);
  if (args == nullptr) return "<not split>";
  // Anything other than exactly the program, "-input" and one request yields a marker text that no
  // expected request equals, so the comparison fails and shows it.
  std::string request =
      count == 3 && std::wstring(args[1]) == L"-input" ? Utf16ToUtf8(args[2]) : "<not 3 args>";
  LocalFree(args);
  return request;
}

// The arguments are JSON items already quoted and joined by ", ". For example, Request("\"a\"",
// "") gives {"action": "compose", "value": {"addrs": ["a"], "files": []}}.
std::string Request(const std::string& addrs, const std::string& files) {
  return R"({"action": "compose", "value": {"addrs": [)" + addrs + R"(], "files": [)" + files + "]}}";
}

// The recipient limit is 2000 and the file limit 100, and the recipient count is checked first. A
// null recipient list is refused unless MAPI_DIALOG is set, and a refusal leaves the parameters as
// they were.
TEST(PrepareSendMail, ChecksLimitsAndTheRecipientListFirst) {
  struct Case {
    const char* name;
    size_t recipients;
    size_t files;
    bool nullRecipientList;
    FLAGS flags;
    ULONG result;
  };
  const Case cases[] = {
      {"2000 recipients", 2000, 0, false, 0, SUCCESS_SUCCESS},
      {"2001 recipients", 2001, 0, false, 0, MAPI_E_TOO_MANY_RECIPIENTS},
      {"100 files", 1, 100, false, 0, SUCCESS_SUCCESS},
      {"101 files", 1, 101, false, 0, MAPI_E_TOO_MANY_FILES},
      {"recipients checked before files", 2001, 101, false, 0, MAPI_E_TOO_MANY_RECIPIENTS},
      {"null list without dialog", 0, 3, true, 0, MAPI_E_UNKNOWN_RECIPIENT},
      {"null list with other flags", 0, 0, true, MAPI_LOGON_UI | MAPI_NEW_SESSION, MAPI_E_UNKNOWN_RECIPIENT},
      {"null list with dialog", 0, 0, true, MAPI_DIALOG, SUCCESS_SUCCESS},
      {"empty list without dialog", 0, 0, false, 0, SUCCESS_SUCCESS},
      {"limits apply with dialog too", 2001, 0, false, MAPI_DIALOG, MAPI_E_TOO_MANY_RECIPIENTS},
  };
  for (const Case& c : cases) {
    TestMessage test(Repeated("r@x.org", c.recipients), Repeated(R"(C:\f.txt)", c.files));
    if (c.nullRecipientList) test.message().lpRecips = nullptr;
    std::wstring parameters = L"untouched";
    EXPECT_EQ(PrepareSendMail(&test.message(), c.flags, parameters), c.result) << c.name;
    if (c.result != SUCCESS_SUCCESS) {
      EXPECT_EQ(parameters, L"untouched") << c.name;
    }
  }
}

TEST(PrepareSendMail, ParametersCarryOnlyAddressesAndPathsInOrder) {
  // Given b before a, so the expected text shows that the original order is kept, not sorted.
  TestMessage test({"b@y.org", "a@x.org"}, {R"(C:\Docs\a.txt)", R"(D:\z.bin)"});
  std::wstring parameters;
  ASSERT_EQ(PrepareSendMail(&test.message(), 0, parameters), SUCCESS_SUCCESS);
  // Backslashes of a path reach the parameters doubled once by JSON and left alone by the quoting.
  EXPECT_EQ(parameters,
            LR"(-input "{\"action\": \"compose\", \"value\": {\"addrs\": [\"b@y.org\", \"a@x.org\"], )"
            LR"(\"files\": [\"C:\\Docs\\a.txt\", \"D:\\z.bin\"]}}")");
  EXPECT_EQ(parameters.find(L"SUBJECT-TEXT"), std::wstring::npos);
  EXPECT_EQ(parameters.find(L"NOTE-TEXT"), std::wstring::npos);
  EXPECT_EQ(parameters.find(L"Display Name"), std::wstring::npos);
  EXPECT_EQ(parameters.find(L"shown.name"), std::wstring::npos);
}

// Null items are dropped, and a null list counts as empty whatever its count says: two recipients
// with a null list give "addrs": []. An empty text stays an empty JSON string.
TEST(PrepareSendMail, NullTextsAndNullListsAreNeverReadThrough) {
  struct Case {
    const char* name;
    std::vector<const char*> addresses;
    std::vector<const char*> paths;
    bool nullRecipientList;
    bool nullFileList;
    FLAGS flags;
    std::string request;
  };
  const Case cases[] = {
      {"null address skipped",
       {"a@x.org", nullptr, "b@x.org"},
       {},
       false,
       false,
       0,
       Request(R"("a@x.org", "b@x.org")", "")},
      {"null path skipped",
       {"a@x.org"},
       {nullptr, R"(C:\f)"},
       false,
       false,
       0,
       Request(R"("a@x.org")", R"("C:\\f")")},
      {"null recipient list with a count and dialog",
       {"a@x.org", "b@x.org"},
       {R"(C:\f)"},
       true,
       false,
       MAPI_DIALOG,
       Request("", R"("C:\\f")")},
      {"null file list with a count",
       {"a@x.org"},
       {"x", "y", "z"},
       false,
       true,
       0,
       Request(R"("a@x.org")", "")},
      {"dialog and nothing at all", {}, {}, true, true, MAPI_DIALOG, Request("", "")},
      {"empty texts kept", {""}, {""}, false, false, 0, Request(R"("")", R"("")")},
  };
  for (const Case& c : cases) {
    TestMessage test(c.addresses, c.paths);
    if (c.nullRecipientList) test.message().lpRecips = nullptr;
    if (c.nullFileList) test.message().lpFiles = nullptr;
    std::wstring parameters;
    ASSERT_EQ(PrepareSendMail(&test.message(), c.flags, parameters), SUCCESS_SUCCESS) << c.name;
    EXPECT_EQ(RequestFromParameters(parameters), c.request) << c.name;
  }
}

TEST(PrepareSendMail, NullMessageIsAFailure) {
  std::wstring parameters;
  EXPECT_EQ(PrepareSendMail(nullptr, 0, parameters), MAPI_E_FAILURE);
  EXPECT_EQ(PrepareSendMail(nullptr, MAPI_DIALOG, parameters), MAPI_E_FAILURE);
}

TEST(PrepareSendMail, AnsiTextsBecomeUtf8) {
  // The caller's ANSI bytes for a non-ASCII character, whatever the code page of this process is.
  char ansi[8] = {};
  BOOL lossy = FALSE;
  ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, L"\u00e9", -1, ansi, sizeof ansi, nullptr, &lossy), 0);
  if (lossy) GTEST_SKIP() << "the ANSI code page has no e-acute";
  // A best-fit mapping to a plain e would not set lossy; this check catches it, since the test
  // needs a byte that differs from ASCII.
  ASSERT_NE(static_cast<unsigned char>(ansi[0]), 'e');
  const std::string address = std::string("ren") + ansi + "@x.org";
  const std::string path = std::string(R"(C:\caf)") + ansi;
  TestMessage test({address.c_str()}, {path.c_str()});
  std::wstring parameters;
  ASSERT_EQ(PrepareSendMail(&test.message(), 0, parameters), SUCCESS_SUCCESS);
  // The ANSI byte must reach the request as e-acute's UTF-8 bytes C3 A9, and the path's backslash
  // must arrive doubled by JSON.
  EXPECT_EQ(RequestFromParameters(parameters), Request("\"ren\xC3\xA9@x.org\"", "\"C:\\\\caf\xC3\xA9\""));
}

}  // namespace
}  // namespace mailhandler
