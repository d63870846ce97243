/*
 * Wraps Win32 calls for whole-file reads, whole-file replacement, path queries and folder
 * creation. A read opens the file shared, takes its size and fills a preallocated buffer in
 * chunks. A write hands the bytes to ReplaceFileContent. JoinPath puts in at most one backslash
 * and converts UTF-8 names to UTF-16 first.
 */
#include "plugins/hotkey/file_io.h"

#include <windows.h>

#include <algorithm>
#include <limits>

#include "base/unique_handles.h"
#include "store/file_replace.h"
#include "store/utf_convert.h"

namespace {

// Callers must pass a non-empty folder, because back() needs a character; JoinPath checks for
// empty first.
bool EndsWithSeparator(const std::wstring& folder) {
  const wchar_t last = folder.back();
  return last == L'\\' || last == L'/' || last == L':';
}

}  // namespace

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
  if (name.empty()) return folder;
  // For example, (L"C:", L"a.txt") gives "C:a.txt", while (L"dir", L"a") gives "dir\a".
  if (folder.empty() || EndsWithSeparator(folder)) return folder + name;
  return folder + L'\\' + name;
}

std::wstring JoinPath(const std::wstring& folder, const std::string& name) {
  return JoinPath(folder, Utf8ToUtf16(name));
}

std::string ReadWholeFile(const std::wstring& path) {
  std::string bytes;
  // The status is dropped. On failure the overload has already cleared bytes, so the caller gets
  // empty text.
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
  // An empty file counts as read; bytes was cleared above.
  if (size.QuadPart <= 0) return FileRead::kRead;
  // A file larger than half the size_t range is reported unreadable and is never allocated.
  if (static_cast<unsigned long long>(size.QuadPart) > std::numeric_limits<size_t>::max() / 2) {
    return FileRead::kUnreadable;
  }
  try {
    std::string text(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (done < text.size()) {
      // Each chunk is capped at 2^30 bytes so it fits a DWORD; a 3 GiB file therefore takes three
      // reads.
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 30));
      DWORD read = 0;
      if (!ReadFile(file.get(), &text[done], chunk, &read, nullptr)) return FileRead::kUnreadable;
      // A zero-byte read before the expected size means the file shrank; the resize below keeps
      // only what was read.
      if (read == 0) break;
      done += read;
    }
    text.resize(done);
    // The swap happens only on success, so on every failure path bytes stays empty.
    bytes.swap(text);
    return FileRead::kRead;
  } catch (const std::exception&) {
    return FileRead::kUnreadable;
  }
}

bool WriteWholeFile(const std::wstring& path, const std::string& text) {
  return ReplaceFileContent(path, text.data(), text.size());
}

PathKind QueryPath(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::kMissing;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::kFolder : PathKind::kFile;
}

void CreateOneFolder(const std::wstring& path) { CreateDirectoryW(path.c_str(), nullptr); }
