/*
 * Lists the registry values that register the client and writes them one at a time through
 * WriteStringValue, discarding each result so that a failed write never stops the later ones. The
 * fourteen machine-wide values all derive from ClientPaths. The user's mailto choice and default
 * mail program are single entries written separately. SetDefaultMailtoHandler reads back a value
 * that RegisterMailClient writes, so it must be called after it.
 */
#include "mailhandler/register/registration.h"

#include "mailhandler/register/registry_key.h"

namespace mailhandler {

const wchar_t kMailtoProgId[] = L"Pravik.Url.mailto";
const wchar_t kClientKey[] = L"SOFTWARE\\Clients\\Mail\\Pravik";
const wchar_t kClientMailtoCommandKey[] =
    L"Software\\Clients\\Mail\\Pravik\\Protocols\\mailto\\shell\\open\\command";
const wchar_t kClassesMailtoCommandKey[] = L"mailto\\shell\\open\\command";

namespace {

// The bool is returned, but no caller here looks at it.
bool Write(const RegistryEntry& entry) {
  return WriteStringValue(entry.root, entry.subKey, entry.valueName, entry.data);
}

}  // namespace

std::vector<RegistryEntry> MailClientEntries(const ClientPaths& paths) {
  const HKEY lm = HKEY_LOCAL_MACHINE;
  const std::wstring progIdKey = std::wstring(L"SOFTWARE\\Classes\\") + kMailtoProgId;
  const std::wstring client = kClientKey;
  const std::wstring capabilities = client + L"\\Capabilities";
  return {
      {lm, progIdKey, L"", L"Pravik URL"},
      {lm, progIdKey + L"\\DefaultIcon", L"", paths.icon},
      {lm, progIdKey + L"\\shell\\open\\command", L"", paths.composeCommand},
      {lm, client, L"", L"Pravik"},
      {lm, client, L"DllPath", paths.library},
      {lm, client + L"\\DefaultIcon", L"", paths.icon},
      {lm, client + L"\\shell\\open\\command", L"", paths.clientExe},
      {lm, capabilities, L"ApplicationName", L"Pravik"},
      {lm, capabilities, L"ApplicationDescription", L"Pravik"},
      {lm, capabilities, L"ApplicationIcon", paths.icon},
      {lm, capabilities + L"\\URLAssociations", L"mailto", kMailtoProgId},
      {lm, L"SOFTWARE\\RegisteredApplications", L"Pravik", capabilities},
      {lm, client + L"\\Protocols\\mailto\\DefaultIcon", L"", paths.icon},
      {lm, client + L"\\Protocols\\mailto\\shell\\open\\command", L"", paths.composeCommand},
  };
}

RegistryEntry UserMailtoChoiceEntry() {
  return {HKEY_CURRENT_USER,
          L"Software\\Microsoft\\Windows\\Shell\\Associations\\URLAssociations\\MAILTO\\UserChoice",
          L"Progid", kMailtoProgId};
}

RegistryEntry UserDefaultMailClientEntry() {
  return {HKEY_CURRENT_USER, L"Software\\Clients\\Mail", L"", L"Pravik"};
}

void RegisterMailClient(const ClientPaths& paths) {
  for (const RegistryEntry& entry : MailClientEntries(paths)) Write(entry);
}

void SetDefaultMailtoHandler(bool windows7OrLater) {
  if (windows7OrLater) {
    Write(UserMailtoChoiceEntry());
    return;
  }
  // Reads the client's mailto command, written by the last entry of MailClientEntries. A missing
  // key, or a value too long for the MAX_PATH buffer, gives empty text, and then nothing is
  // copied.
  const std::wstring command = ReadDefaultString(HKEY_LOCAL_MACHINE, kClientMailtoCommandKey);
  if (!command.empty()) Write({HKEY_CLASSES_ROOT, kClassesMailtoCommandKey, L"", command});
}

void SetUserDefaultMailClient() { Write(UserDefaultMailClientEntry()); }

}  // namespace mailhandler
