#include "store/file_replace.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "base/unique_handles.h"

namespace {

// Bytes that one file may take; set by tests only. Atomic: the updater writes packages on its download
// thread.
std::atomic<std::size_t> g_writeLimit{SIZE_MAX};

// True when every byte reached the file; the limit fails the write past it, as a full disk would.
bool WriteAll(HANDLE file, const char* data, std::size_t size) {
  const std::size_t limit = g_writeLimit.load();
  std::size_t done = 0;
  while (done < size) {
    const std::size_t room = limit - std::min(done, limit);
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>({size - done, 1u << 30, room}));
    DWORD written = 0;
    if (chunk == 0 || !WriteFile(file, data + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

}  // namespace

bool ReplaceFileContent(const std::wstring& path, const void* data, std::size_t size) {
  if (path.empty()) return false;
  // The new bytes go into a file of their own beside the old one, which they replace only once they are
  // all on disk: a full disk or a quota then leaves the old bytes whole instead of a cut-off file.
  const std::wstring temporary = path + L".~" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  bool complete = false;
  {
    const pravik::UniqueFileHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    complete = WriteAll(file.get(), static_cast<const char*>(data), size) && FlushFileBuffers(file.get());
  }
  if (complete &&
      MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  DeleteFileW(temporary.c_str());
  return false;
}

void SetFileWriteLimitForTests(std::size_t limit) { g_writeLimit.store(limit); }
