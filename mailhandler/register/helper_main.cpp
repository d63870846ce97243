// PravikHelper.exe: registers the client program in its own folder as the mail program. It takes no
// options, writes nothing to the console and always ends with 0; failed registry writes are skipped.
#include <windows.h>
#include <objbase.h>

#include "mailhandler/register/client_paths.h"
#include "mailhandler/register/registration.h"
#include "mailhandler/register/windows_version.h"

int wmain(int, wchar_t**) {
  const HRESULT com = CoInitialize(nullptr);
  try {
    mailhandler::RegisterMailClient(mailhandler::ClientPathsOfThisProgram());
    mailhandler::SetDefaultMailtoHandler(mailhandler::IsWindows7OrGreater());
    mailhandler::SetUserDefaultMailClient();
  } catch (...) {
    // Only memory can run out here; the registration is left as far as it got.
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return 0;
}
