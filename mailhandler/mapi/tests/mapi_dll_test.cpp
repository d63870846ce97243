// PravikMAPI.dll as the Simple MAPI stub sees it: loaded by path, called through its exports, starting
// the stand-in client beside it.
#include <windows.h>
#include <mapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mailhandler/mapi/tests/installed_provider.h"
#include "mailhandler/mapi/tests/owned_message.h"

namespace mailhandler::testing {
namespace {

using GetMapiDllVersionFn = ULONG(WINAPI*)();

// Listed in ordinal order: entry i is expected at ordinal i + 1. So GetMapiDllVersion is ordinal 1
// and MAPISendMail is ordinal 13, the ordinal the send test also calls.
const char* const kExportsByOrdinal[] = {
    "GetMapiDllVersion", "MAPIAddress",     "MAPIDeleteMail", "MAPIFindNext",      "MAPILogon",
    "MAPIReadMail",      "MAPIResolveName", "MAPISaveMail",   "MAPISendDocuments", "MAPIDetails",
    "MAPIFreeBuffer",    "MAPILogoff",      "MAPISendMail"};

using MapiDllTest = InstalledProviderSuite;

// Each of the 13 names must resolve, and to the same address as its ordinal. The table ends at 13,
// so ordinal 14 must be absent, and DllMain must not be exported by name.
TEST_F(MapiDllTest, ExportsStandAtTheirOrdinals) {
  for (int ordinal = 1; ordinal <= 13; ++ordinal) {
    const char* name = kExportsByOrdinal[ordinal - 1];
    const FARPROC byName = GetProcAddress(provider_->library(), name);
    ASSERT_NE(byName, nullptr) << name;
    EXPECT_EQ(byName, GetProcAddress(provider_->library(), MAKEINTRESOURCEA(ordinal))) << name;
  }
  EXPECT_EQ(GetProcAddress(provider_->library(), MAKEINTRESOURCEA(14)), nullptr);
  EXPECT_EQ(GetProcAddress(provider_->library(), "DllMain"), nullptr);
}

// The nine calls run while the cases array is initialised, in its order, so every call is made
// before any result is checked. The outputs were preset to sentinels beforehand, and the checks
// after the loop prove that no export wrote through an out argument.
TEST_F(MapiDllTest, FixedResultsLeaveTheirArgumentsAlone) {
  const auto versionByOrdinal = reinterpret_cast<GetMapiDllVersionFn>(
      reinterpret_cast<void*>(GetProcAddress(provider_->library(), MAKEINTRESOURCEA(1))));
  ASSERT_NE(versionByOrdinal, nullptr);
  EXPECT_EQ(versionByOrdinal(), 94u);

  char text[] = "text";
  MapiMessage message = {};
  MapiRecipDesc recipient = {};
  // The test only compares this value afterwards and never reads through it; being non-null, it
  // also reveals a write of null by MAPIReadMail.
  const auto sentinelMessage = reinterpret_cast<lpMapiMessage>(0x1234);
  lpMapiMessage messageOut = sentinelMessage;
  // Pointed at a live recipient so that a write of null, or of a new list, by MAPIAddress would
  // change it.
  lpMapiRecipDesc recipientsOut = &recipient;
  ULONG countOut = 77;
  char idOut[64] = "unchanged";

  struct Case {
    const char* name;
    ULONG result;
    ULONG expected;
  };
  const Case cases[] = {
      {"MAPIAddress",
       provider_->Export<LPMAPIADDRESS>("MAPIAddress")(0, 0, text, 1, text, 1, &recipient, 0, 0, &countOut,
                                                       &recipientsOut),
       MAPI_E_NOT_SUPPORTED},
      {"MAPIDeleteMail", provider_->Export<LPMAPIDELETEMAIL>("MAPIDeleteMail")(1, 0, text, 0, 0),
       SUCCESS_SUCCESS},
      {"MAPIFindNext", provider_->Export<LPMAPIFINDNEXT>("MAPIFindNext")(1, 0, text, text, 0, 0, idOut),
       MAPI_E_FAILURE},
      {"MAPIReadMail", provider_->Export<LPMAPIREADMAIL>("MAPIReadMail")(1, 0, text, 0, 0, &messageOut),
       MAPI_E_FAILURE},
      {"MAPISaveMail", provider_->Export<LPMAPISAVEMAIL>("MAPISaveMail")(1, 0, &message, 0, 0, idOut),
       MAPI_E_FAILURE},
      {"MAPISendDocuments",
       provider_->Export<LPMAPISENDDOCUMENTS>("MAPISendDocuments")(0, text, text, text, 0), SUCCESS_SUCCESS},
      {"MAPIDetails", provider_->Export<LPMAPIDETAILS>("MAPIDetails")(1, 0, &recipient, 0, 0),
       MAPI_E_NOT_SUPPORTED},
      {"MAPIFreeBuffer", provider_->Export<LPMAPIFREEBUFFER>("MAPIFreeBuffer")(&message), SUCCESS_SUCCESS},
      {"MAPILogoff", provider_->Export<LPMAPILOGOFF>("MAPILogoff")(1, 0, 0, 0), SUCCESS_SUCCESS},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
  EXPECT_EQ(messageOut, sentinelMessage);
  EXPECT_EQ(recipientsOut, &recipient);
  EXPECT_EQ(countOut, 77u);
  EXPECT_STREQ(idOut, "unchanged");
}

// Unlike the exports above, MAPIResolveName does write its out argument: it sets it to null. A
// null out pointer must still let it return MAPI_E_NOT_SUPPORTED.
TEST_F(MapiDllTest, ResolveNameRefusesAndHandsBackNoRecipient) {
  char name[] = "someone";
  MapiRecipDesc never = {};
  lpMapiRecipDesc recipient = &never;
  EXPECT_EQ(provider_->Export<LPMAPIRESOLVENAME>("MAPIResolveName")(0, 0, name, 0, 0, &recipient),
            MAPI_E_NOT_SUPPORTED);
  EXPECT_EQ(recipient, nullptr);
  EXPECT_EQ(provider_->Export<LPMAPIRESOLVENAME>("MAPIResolveName")(0, 0, name, 0, 0, nullptr),
            MAPI_E_NOT_SUPPORTED);
}

// The limit falls between 255 and 256 characters: 255 characters in each of profile and password
// passes, and 256 in either fails. Even on success the session handle is not written, so it keeps
// the sentinel in every case.
TEST_F(MapiDllTest, LogonRefusesNamesBeyond256Units) {
  const auto logon = provider_->Export<LPMAPILOGON>("MAPILogon");
  std::string fits(255, 'n');
  std::string tooLong(256, 'n');
  const auto sentinel = static_cast<LHANDLE>(0x5150);
  struct Case {
    const char* name;
    char* profile;
    char* password;
    ULONG expected;
  };
  const Case cases[] = {
      {"no texts", nullptr, nullptr, SUCCESS_SUCCESS},
      {"255 characters each", fits.data(), fits.data(), SUCCESS_SUCCESS},
      {"profile too long", tooLong.data(), nullptr, MAPI_E_FAILURE},
      {"password too long", nullptr, tooLong.data(), MAPI_E_FAILURE},
  };
  for (const Case& c : cases) {
    LHANDLE session = sentinel;
    EXPECT_EQ(logon(0, c.profile, c.password, MAPI_LOGON_UI, 0, &session), c.expected) << c.name;
    EXPECT_EQ(session, sentinel) << c.name;
  }
}

// The caller's ANSI bytes for a wide text, or empty when the code page cannot hold it.
std::string Ansi(const wchar_t* text) {
  // 64 bytes including the terminator, which the length -1 makes the conversion count. A text that
  // needs more makes the call return 0, which also gives the empty result.
  char buffer[64] = {};
  BOOL lossy = FALSE;
  // lossy is set when a character had to be replaced by the code page's default character.
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, sizeof buffer, nullptr, &lossy) <= 0 || lossy)
    return "";
  return buffer;
}

TEST_F(MapiDllTest, ClientReceivesTheRequestAsTheOneArgumentAfterInput) {
  const std::string eAcute = Ansi(L"\u00e9");
  // A code page without e-acute fails this test instead of skipping it.
  ASSERT_FALSE(eAcute.empty()) << "the ANSI code page has no e-acute";
  struct Case {
    const char* name;
    std::vector<std::string> addresses;  // ANSI
    std::vector<std::string> paths;      // ANSI
    FLAGS flags;
    std::string request;  // what the client must receive, UTF-8
  };
  // The address x\"y\\"z, for example, must arrive as x\\\"y\\\\\"z: JSON escapes each backslash
  // and each quote on its own, and the command-line quoting must hand those bytes back unchanged.
  const Case cases[] = {
      {"plain",
       {"a@x.org", "b@y.org"},
       {R"(C:\Docs\a.txt)"},
       0,
       R"({"action": "compose", "value": {"addrs": ["a@x.org", "b@y.org"], "files": ["C:\\Docs\\a.txt"]}})"},
      {"double quotes",
       {R"("Bob Q" <bob@x.org>)"},
       {R"(C:\a "b".txt)"},
       0,
       R"({"action": "compose", "value": {"addrs": ["\"Bob Q\" <bob@x.org>"], "files": ["C:\\a \"b\".txt"]}})"},
      {"backslashes before quotes and at the end",
       {R"(x\"y\\"z)"},
       {R"(C:\dir\\)", R"(\\srv\share\)"},
       0,
       R"({"action": "compose", "value": {"addrs": ["x\\\"y\\\\\"z"], "files": ["C:\\dir\\\\", "\\\\srv\\share\\"]}})"},
      {"blanks and json escapes",
       {"  a  b  ", "tab\there", "nl\ncr\r\x01"},
       {},
       0,
       R"({"action": "compose", "value": {"addrs": ["  a  b  ", "tab\there", "nl\ncr\r\u0001"], "files": []}})"},
      {"non-ASCII in the ANSI code page",
       {"ren" + eAcute + "@x.org"},
       {R"(C:\caf)" + eAcute + R"(\n.txt)"},
       0,
       "{\"action\": \"compose\", \"value\": {\"addrs\": [\"ren\xC3\xA9@x.org\"], "
       "\"files\": [\"C:\\\\caf\xC3\xA9\\\\n.txt\"]}}"},
      {"shell and format characters",
       {"%1% %PATH% ^&|<>@x"},
       {},
       0,
       R"({"action": "compose", "value": {"addrs": ["%1% %PATH% ^&|<>@x"], "files": []}})"},
      {"dialog with nothing",
       {},
       {},
       MAPI_DIALOG,
       R"({"action": "compose", "value": {"addrs": [], "files": []}})"},
  };
  const auto sendMail = provider_->Export<LPMAPISENDMAIL>("MAPISendMail");
  const auto sendMailByOrdinal = reinterpret_cast<LPMAPISENDMAIL>(
      reinterpret_cast<void*>(GetProcAddress(provider_->library(), MAKEINTRESOURCEA(13))));
  // Alternates per case, so cases 1, 3, 5 and 7 go through the name and cases 2, 4 and 6 through
  // ordinal 13.
  bool viaOrdinal = false;
  for (const Case& c : cases) {
    OwnedMessage message(c.addresses, c.paths);
    message.get()->lpszSubject = const_cast<char*>("SUBJECT-TEXT");
    message.get()->lpszNoteText = const_cast<char*>("NOTE-TEXT");

    provider_->ForgetCalls();
    const auto send = viaOrdinal ? sendMailByOrdinal : sendMail;
    viaOrdinal = !viaOrdinal;
    ASSERT_EQ(send(0, 0, message.get(), c.flags, 0), SUCCESS_SUCCESS) << c.name;
    const auto call = provider_->WaitForCall();
    ASSERT_TRUE(call.has_value()) << c.name << ": the client was not started";
    EXPECT_EQ(call->crtArgs, (std::vector<std::string>{"-input", c.request})) << c.name;
    EXPECT_EQ(call->shellArgs, (std::vector<std::string>{"-input", c.request})) << c.name;
    EXPECT_EQ(call->commandLine.find("SUBJECT-TEXT"), std::string::npos) << c.name;
    EXPECT_EQ(call->commandLine.find("NOTE-TEXT"), std::string::npos) << c.name;
  }
}

// Each refusal must come back at once and start nothing: 2001 recipients exceed the limit, a null
// recipient list without MAPI_DIALOG names no recipient, and a null message fails even with
// MAPI_DIALOG. The final wait gives a wrongly started client 500 ms to show up.
TEST_F(MapiDllTest, RefusalsStartNoClient) {
  MapiRecipDesc recipient = {};
  recipient.lpszAddress = const_cast<char*>("a@x.org");
  MapiMessage message = {};
  message.nRecipCount = 2001;  // refused before the list is read
  message.lpRecips = &recipient;
  provider_->ForgetCalls();
  const auto sendMail = provider_->Export<LPMAPISENDMAIL>("MAPISendMail");
  EXPECT_EQ(sendMail(0, 0, &message, 0, 0), MAPI_E_TOO_MANY_RECIPIENTS);
  message.nRecipCount = 0;
  message.lpRecips = nullptr;
  EXPECT_EQ(sendMail(0, 0, &message, 0, 0), MAPI_E_UNKNOWN_RECIPIENT);
  EXPECT_EQ(sendMail(0, 0, nullptr, MAPI_DIALOG, 0), MAPI_E_FAILURE);
  EXPECT_FALSE(provider_->WaitForCall(std::chrono::milliseconds(500)).has_value());
}

// In the suite above, an empty message with MAPI_DIALOG succeeds and starts a client; with the
// provider built with false, the same send must fail instead.
TEST(MapiDllWithoutClient, MissingClientIsReportedAsFailure) {
  InstalledProvider provider(false);
  MapiMessage message = {};
  EXPECT_EQ(provider.Export<LPMAPISENDMAIL>("MAPISendMail")(0, 0, &message, MAPI_DIALOG, 0), MAPI_E_FAILURE);
}

}  // namespace
}  // namespace mailhandler::testing
