#include "plugins/hotkey/file_io.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/unique_handles.h"
#include "store/utf_convert.h"

namespace {

// Bytes that one file may take; set by tests only (SetWriteLimitForTests).
std::size_t g_writeLimit = SIZE_MAX;

bool EndsWithSeparator(const std::wstring& folder) {
  const wchar_t last = folder.back();
  return last == L'\\' || last == L'/' || last == L':';
}

// True when every byte reached the file; a limit set for tests fails the write past it, as a full disk.
bool WriteAll(HANDLE file, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const size_t room = g_writeLimit - std::min(done, g_writeLimit);
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>({text.size() - done, 1u << 30, room}));
    DWORD written = 0;
    if (chunk == 0 || !WriteFile(file, text.data() + done, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

}  // namespace

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
  if (name.empty()) return folder;
  if (folder.empty() || EndsWithSeparator(folder)) return folder + name;
  return folder + L'\\' + name;
}

std::wstring JoinPath(const std::wstring& folder, const std::string& name) {
  return JoinPath(folder, Utf8ToUtf16(name));
}

std::string ReadWholeFile(const std::wstring& path) {
  std::string bytes;
  ReadWholeFile(path, bytes);
  return bytes;
}

FileRead ReadWholeFile(const std::wstring& path, std::string& bytes) {
  bytes.clear();
  const pravik::UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    // Only these mean "not there"; a sharing or access error means a file we must not take for absent.
    const DWORD error = GetLastError();
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return missing ? FileRead::kMissing : FileRead::kUnreadable;
  }
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size)) return FileRead::kUnreadable;
  if (size.QuadPart <= 0) return FileRead::kRead;
  if (static_cast<unsigned long long>(size.QuadPart) > std::numeric_limits<size_t>::max() / 2) {
    return FileRead::kUnreadable;
  }
  try {
    std::string text(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (done < text.size()) {
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 30));
      DWORD read = 0;
      if (!ReadFile(file.get(), &text[done], chunk, &read, nullptr)) return FileRead::kUnreadable;
      if (read == 0) break;
      done += read;
    }
    text.resize(done);
    bytes.swap(text);
    return FileRead::kRead;
  } catch (const std::exception&) {
    return FileRead::kUnreadable;
  }
}

bool WriteWholeFile(const std::wstring& path, const std::string& text) {
  if (path.empty()) return false;
  // The new text goes into a file of its own beside the old one, which it replaces only once it is all on
  // disk: a full disk or a quota then leaves the old bytes whole instead of a cut-off file.
  const std::wstring temporary = path + L".~" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  bool complete = false;
  {
    const pravik::UniqueFileHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    complete = WriteAll(file.get(), text) && FlushFileBuffers(file.get());
  }
  if (complete &&
      MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  DeleteFileW(temporary.c_str());
  return false;
}

void SetWriteLimitForTests(std::size_t limit) { g_writeLimit = limit; }

PathKind QueryPath(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::kMissing;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::kFolder : PathKind::kFile;
}

void CreateOneFolder(const std::wstring& path) { CreateDirectoryW(path.c_str(), nullptr); }
