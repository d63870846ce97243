// Drellan's boundary: its one export (ordinal 1, see drellan.def) and DllMain. Nothing throws across it.
#include <windows.h>

#include "store/file_file_system.h"

extern "C" IFileFileSystem* CreateFileFileSystem() {
  try {
    return FSNS::CreateFileFileSystem();
  } catch (...) {
    return nullptr;
  }
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
