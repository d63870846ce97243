/*
 * Asks VerifyVersionInfoW whether the system is at least version 6.1 with any service pack. Major,
 * minor and service-pack major each get a greater-or-equal condition, and the check compares them
 * in that order, so a higher major passes whatever its minor.
 */
#include "mailhandler/register/windows_version.h"

#include <windows.h>

namespace mailhandler {

bool IsWindows7OrGreater() {
  OSVERSIONINFOEXW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  version.dwMajorVersion = 6;
  version.dwMinorVersion = 1;
  version.wServicePackMajor = 0;
  DWORDLONG conditions = 0;
  conditions = VerSetConditionMask(conditions, VER_MAJORVERSION, VER_GREATER_EQUAL);
  conditions = VerSetConditionMask(conditions, VER_MINORVERSION, VER_GREATER_EQUAL);
  conditions = VerSetConditionMask(conditions, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
  return VerifyVersionInfoW(&version, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR,
                            conditions) != FALSE;
}

}  // namespace mailhandler
