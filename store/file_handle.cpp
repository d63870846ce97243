/*
 * Opens, reads and writes one Win32 file through an owned handle, and sends a whole-buffer write
 * through the all-or-nothing file replacement.
 */
#include "store/file_handle.h"

#include <windows.h>

#include "store/file_replace.h"

void* CFileHandle::Open(const std::wstring& path, uint32_t mode) {
  // Closing first means a failed Open leaves the object holding nothing, not the previous file.
  Close();
  DWORD access = 0;
  DWORD creation = OPEN_EXISTING;
  if (mode == kCreateAlways) {
    access = GENERIC_READ | GENERIC_WRITE;
    creation = CREATE_ALWAYS;
  } else {
    // Only the low two bits choose access: kRead (0x40) gives 0x40 & 3 = 0, so it opens read-only.
    switch (mode & 3) {
      case 0:
        access = GENERIC_READ;
        break;
      case 1:
        access = GENERIC_WRITE;
        break;
      case 2:
        access = GENERIC_READ | GENERIC_WRITE;
        break;
      default:
        return nullptr;  // no such mode
    }
  }
  handle_.reset(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, creation,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  return Get();
}

int32_t CFileHandle::Read(void* buffer, int32_t count) {
  DWORD done = 0;
  // A negative count is refused here, before the cast to DWORD would turn it into a huge length.
  if (!handle_ || count < 0 || !ReadFile(handle_.get(), buffer, static_cast<DWORD>(count), &done, nullptr))
    return -1;
  return static_cast<int32_t>(done);
}

int32_t CFileHandle::Write(const void* data, int32_t count) {
  DWORD done = 0;
  if (!handle_ || count < 0 || !WriteFile(handle_.get(), data, static_cast<DWORD>(count), &done, nullptr))
    return -1;
  return static_cast<int32_t>(done);
}

bool WriteBufferToFile(const void* data, int32_t size, const std::wstring& path) {
  if (size < 0) return false;  // no byte count, so nothing to put in the file's place
  return ReplaceFileContent(path, data, static_cast<size_t>(size));
}
