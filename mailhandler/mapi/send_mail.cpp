/*
 * Turns a Simple MAPI message into the client's command-line parameters and starts the client.
 * PrepareSendMail checks the counts and gathers the addresses and paths. SendMail passes its
 * result to StartClient only when preparation succeeds.
 */
#include "mailhandler/mapi/send_mail.h"

#include <string>
#include <vector>

#include "mailhandler/mapi/ansi_text.h"
#include "mailhandler/mapi/client_program.h"
#include "mailhandler/mapi/command_line_quote.h"
#include "mailhandler/mapi/compose_request.h"
#include "store/utf_convert.h"

namespace mailhandler {

ULONG PrepareSendMail(const MapiMessage* message, FLAGS flags, std::wstring& parameters) {
  if (message == nullptr) return MAPI_E_FAILURE;
  // The counts are checked before any list is read, so an oversized count is refused without
  // touching its array.
  if (message->nRecipCount > kMaxRecipients) return MAPI_E_TOO_MANY_RECIPIENTS;
  if (message->nFileCount > kMaxAttachments) return MAPI_E_TOO_MANY_FILES;
  // With MAPI_DIALOG set, a null recipient list passes on and yields an empty "addrs" array.
  if ((flags & MAPI_DIALOG) == 0 && message->lpRecips == nullptr) return MAPI_E_UNKNOWN_RECIPIENT;

  std::vector<std::string> addresses;
  if (message->lpRecips != nullptr) {
    for (ULONG i = 0; i < message->nRecipCount; ++i) {
      const char* address = message->lpRecips[i].lpszAddress;
      if (address != nullptr) addresses.push_back(AnsiToUtf8(address));
    }
  }
  std::vector<std::string> filePaths;
  if (message->lpFiles != nullptr) {
    for (ULONG i = 0; i < message->nFileCount; ++i) {
      const char* path = message->lpFiles[i].lpszPathName;
      if (path != nullptr) filePaths.push_back(AnsiToUtf8(path));
    }
  }
  // The text goes from UTF-8 JSON through command-line escaping to UTF-16 for the shell;
  // parameters is written only on success.
  parameters = Utf8ToUtf16(ClientInputParameters(ComposeRequestText(addresses, filePaths)));
  return SUCCESS_SUCCESS;
}

ULONG SendMail(const MapiMessage* message, FLAGS flags, const std::wstring& clientExePath) {
  std::wstring parameters;
  const ULONG prepared = PrepareSendMail(message, flags, parameters);
  if (prepared != SUCCESS_SUCCESS) return prepared;
  return StartClient(clientExePath, parameters) ? SUCCESS_SUCCESS : MAPI_E_FAILURE;
}

}  // namespace mailhandler
