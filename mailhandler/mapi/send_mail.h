// MAPISendMail: a Simple MAPI message becomes a compose request on the client program's command line.
#pragma once

#include <windows.h>
#include <mapi.h>

#include <string>

namespace mailhandler {

constexpr ULONG kMaxRecipients = 2000;
constexpr ULONG kMaxAttachments = 100;

// Checks the message and builds the client's parameters (UTF-16). Returns SUCCESS_SUCCESS with
// `parameters` set, or the refusal code: MAPI_E_TOO_MANY_RECIPIENTS, MAPI_E_TOO_MANY_FILES (in that
// order), MAPI_E_UNKNOWN_RECIPIENT for a null recipient list without MAPI_DIALOG, MAPI_E_FAILURE for a
// null message. Only the recipients' addresses and the attachments' paths are read; an entry whose text
// is null is left out, and a null list counts as empty whatever its count.
ULONG PrepareSendMail(const MapiMessage* message, FLAGS flags, std::wstring& parameters);

// PrepareSendMail, then starts the client program with the parameters. A client that cannot be started,
// or whose command line would be too long for Windows to pass on whole, gives MAPI_E_FAILURE, so that the
// caller can tell its user that no message was opened.
ULONG SendMail(const MapiMessage* message, FLAGS flags, const std::wstring& clientExePath);

}  // namespace mailhandler
