// The registry entries that make the client the system's mail program, the handler of mailto URLs and the
// current user's default mail client. Every write that fails is skipped; the next one is tried all the same.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "mailhandler/register/client_paths.h"

namespace mailhandler {

// One REG_SZ value; an empty valueName is the key's unnamed value.
struct RegistryEntry {
  HKEY root;
  std::wstring subKey;
  std::wstring valueName;
  std::wstring data;
};

// The ProgID of the mailto association and the key under which the mail program is described.
extern const wchar_t kMailtoProgId[];
extern const wchar_t kClientKey[];
// Where the mailto command lies under HKEY_LOCAL_MACHINE, and where the shell reads it before Windows 7.
extern const wchar_t kClientMailtoCommandKey[];
extern const wchar_t kClassesMailtoCommandKey[];

// The fourteen HKEY_LOCAL_MACHINE entries, in the order they are written.
std::vector<RegistryEntry> MailClientEntries(const ClientPaths& paths);
// The current user's mailto choice (Windows 7 and later).
RegistryEntry UserMailtoChoiceEntry();
// The current user's default mail program.
RegistryEntry UserDefaultMailClientEntry();

void RegisterMailClient(const ClientPaths& paths);
// From Windows 7 on, the user's mailto choice; before, the command registered under the client's key
// copied to the classes' mailto command, when there is one.
void SetDefaultMailtoHandler(bool windows7OrLater);
void SetUserDefaultMailClient();

}  // namespace mailhandler
