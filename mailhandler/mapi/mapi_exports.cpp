// The boundary of PravikMAPI.dll: DllMain and the thirteen Simple MAPI exports, with the names and
// ordinals given by the .def file of the target. No exception leaves an export. The library keeps no
// session and no message store: apart from MAPISendMail, MAPILogon and MAPIResolveName, every entry point
// answers a fixed result and touches none of its arguments.
#include <windows.h>
#include <mapi.h>

#include "mailhandler/mapi/ansi_text.h"
#include "mailhandler/mapi/client_program.h"
#include "mailhandler/mapi/send_mail.h"

namespace {

// The widest text a logon name may convert to, its terminator included.
constexpr size_t kLogonTextUnits = 256;

// The Simple MAPI version this provider reports.
constexpr ULONG kMapiDllVersion = 94;

// MAPIReadMail and MAPISaveMail share this body: there is no message store to read from or save into.
ULONG NoMessageStore() { return MAPI_E_FAILURE; }

}  // namespace

extern "C" {

ULONG WINAPI GetMapiDllVersion();

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    try {
      mailhandler::SetClientExePath(instance);
    } catch (...) {
      // Without memory for one path the path stays empty; MAPISendMail then fails to start the client.
    }
  }
  return TRUE;
}

ULONG WINAPI GetMapiDllVersion() { return kMapiDllVersion; }

ULONG WINAPI MAPIAddress(LHANDLE, ULONG_PTR, LPSTR, ULONG, LPSTR, ULONG, lpMapiRecipDesc, FLAGS, ULONG,
                         LPULONG, lpMapiRecipDesc*) {
  return MAPI_E_NOT_SUPPORTED;
}

ULONG WINAPI MAPIDeleteMail(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG) { return SUCCESS_SUCCESS; }

ULONG WINAPI MAPIFindNext(LHANDLE, ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LPSTR) { return MAPI_E_FAILURE; }

ULONG WINAPI MAPILogon(ULONG_PTR, LPSTR profileName, LPSTR password, FLAGS, ULONG, LPLHANDLE) {
  // The texts are only checked for convertibility; no session is made and the out-parameter stays as it is.
  try {
    if (profileName != nullptr && !mailhandler::AnsiFitsInUnits(profileName, kLogonTextUnits))
      return MAPI_E_FAILURE;
    if (password != nullptr && !mailhandler::AnsiFitsInUnits(password, kLogonTextUnits))
      return MAPI_E_FAILURE;
    return SUCCESS_SUCCESS;
  } catch (...) {
    return MAPI_E_FAILURE;
  }
}

ULONG WINAPI MAPIReadMail(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiMessage*) {
  return NoMessageStore();
}

ULONG WINAPI MAPISaveMail(LHANDLE, ULONG_PTR, lpMapiMessage, FLAGS, ULONG, LPSTR) { return NoMessageStore(); }

ULONG WINAPI MAPIResolveName(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiRecipDesc* recipient) {
  // No recipient can be produced (and MAPIFreeBuffer could not free one), so a success would hand the
  // caller memory that was never written. The answer is a refusal, and the out-parameter reads null.
  if (recipient != nullptr) *recipient = nullptr;
  return MAPI_E_NOT_SUPPORTED;
}

ULONG WINAPI MAPISendDocuments(ULONG_PTR, LPSTR, LPSTR, LPSTR, ULONG) { return SUCCESS_SUCCESS; }

ULONG WINAPI MAPIDetails(LHANDLE, ULONG_PTR, lpMapiRecipDesc, FLAGS, ULONG) { return MAPI_E_NOT_SUPPORTED; }

ULONG WINAPI MAPIFreeBuffer(LPVOID) { return SUCCESS_SUCCESS; }

ULONG WINAPI MAPILogoff(LHANDLE, ULONG_PTR, FLAGS, ULONG) { return SUCCESS_SUCCESS; }

ULONG WINAPI MAPISendMail(LHANDLE, ULONG_PTR, lpMapiMessage message, FLAGS flags, ULONG) {
  try {
    return mailhandler::SendMail(message, flags, mailhandler::ClientExePath());
  } catch (...) {
    return MAPI_E_FAILURE;
  }
}

}  // extern "C"
