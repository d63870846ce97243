// File handles and the C runtime's wide open for the native fuzz build. Windows paths land below the
// drive root (win_shim.h); native absolute paths are used as they are.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/shim/crt_shim.h"
#include "fuzz/shim/win_shim.h"

namespace shim {
namespace {

// While this root is empty, LandingPath returns "" for every Windows path, so every open of one is
// refused.
std::string& DriveRoot() {
  static std::string root;
  return root;
}

// Holds the names as CreateFileW received them, before any resolution.
std::vector<std::wstring>& Log() {
  static std::vector<std::wstring> log;
  return log;
}

bool g_logging = false;

// A HANDLE here is a heap pointer to one of these. CloseHandle closes the descriptor and deletes
// the object, so an open handle is never null or INVALID_HANDLE_VALUE.
struct FileHandle {
  int fd;
};

// Creates the folders above a landing path, all inside the drive root.
void MakeParentFolders(const std::string& path) {
  // Errors are ignored; a folder that could not be made shows up as the open failing afterwards.
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
}

// The native path of a wide path, or "".
std::string NativePath(const std::wstring& path) {
  // A leading '/' marks a native absolute path, used unchanged. Every other path goes through
  // LandingPath, whose "" means refused.
  if (!path.empty() && path[0] == L'/') return ToUtf8(path);
  return LandingPath(path);
}

}  // namespace

void SetDriveRoot(const std::string& root) { DriveRoot() = root; }
void LogWrites(bool on) {
  g_logging = on;
  // The log is cleared only when logging is turned on, so it stays readable after logging is
  // turned off.
  if (on) Log().clear();
}

const std::vector<std::wstring>& WriteLog() { return Log(); }

std::string LandingPath(const std::wstring& path) {
  if (DriveRoot().empty()) return std::string();
  const std::wstring full = WindowsFullPath(path);
  // Only "X:\" results pass this check; UNC shares and device results such as "\\.\nul" are
  // refused. For example, "c:\a\..\b" becomes "C:\b", then names {b}, then <root>/C/b.
  if (full.size() < 3 || full[1] != L':' || full[2] != L'\\' || !std::iswalpha(full[0])) return std::string();
  std::vector<std::wstring> names;
  size_t start = 3;
  // The condition uses <= so the last name is taken even without a trailing separator. When start
  // reaches the size, the name is empty and skipped.
  while (start <= full.size()) {
    size_t end = full.find(L'\\', start);
    if (end == std::wstring::npos) end = full.size();
    const std::wstring name = full.substr(start, end - start);
    // A ".." still present here comes from "..." and climbs; climbing above the drive refuses the
    // path.
    if (name == L"..") {
      if (names.empty()) return std::string();  // above the drive
      names.pop_back();
    } else if (!name.empty() && name != L".") {
      names.push_back(name);
    }
    start = end + 1;
  }
  // The letter is uppercased, so "c:" and "C:" land in the same folder.
  std::string native = DriveRoot() + "/" + static_cast<char>(std::towupper(full[0]));
  for (const std::wstring& name : names) native += "/" + ToUtf8(name);
  return native;
}

}  // namespace shim

HANDLE CreateFileW(const wchar_t* name, DWORD access, DWORD share, void* security, DWORD creation,
                   DWORD flags, HANDLE templateFile) {
  if (name == nullptr) return INVALID_HANDLE_VALUE;
  // The path is logged before it is resolved, so refused paths appear in the log too.
  const bool writing = (access & GENERIC_WRITE) != 0 || creation == CREATE_ALWAYS;
  if (writing && shim::g_logging) shim::Log().push_back(name);
  const std::string path = shim::NativePath(name);
  if (path.empty()) return INVALID_HANDLE_VALUE;
  int mode = (access & GENERIC_WRITE) != 0 ? ((access & GENERIC_READ) != 0 ? O_RDWR : O_WRONLY) : O_RDONLY;
  // Without CREATE_ALWAYS no O_CREAT is added, so the file must already exist.
  if (creation == CREATE_ALWAYS) {
    mode |= O_CREAT | O_TRUNC;
    // The updater creates the folders first; natively its std::filesystem calls read "\" as a plain
    // character, so the stand-in does it.
    if (name[0] != L'/') shim::MakeParentFolders(path);
  }
  const int fd = open(path.c_str(), mode | O_CLOEXEC, 0644);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  struct stat info;
  // Only regular files are handed out; a folder or device that opened is closed again and refused.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return INVALID_HANDLE_VALUE;
  }
  return new shim::FileHandle{fd};
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* done, void* overlapped) {
  if (file == nullptr || file == INVALID_HANDLE_VALUE) return FALSE;
  const int fd = static_cast<shim::FileHandle*>(file)->fd;
  DWORD got = 0;
  // read may return fewer bytes than asked, so the loop repeats until count is reached or end of
  // file (n == 0). The call can therefore report TRUE with *done below count.
  while (got < count) {
    const ssize_t n = read(fd, static_cast<char*>(buffer) + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FALSE;
    if (n == 0) break;
    got += static_cast<DWORD>(n);
  }
  if (done != nullptr) *done = got;
  return TRUE;
}

BOOL WriteFile(HANDLE file, const void* data, DWORD count, DWORD* done, void* overlapped) {
  if (file == nullptr || file == INVALID_HANDLE_VALUE) return FALSE;
  const int fd = static_cast<shim::FileHandle*>(file)->fd;
  DWORD put = 0;
  while (put < count) {
    const ssize_t n = write(fd, static_cast<const char*>(data) + put, count - put);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, so the loop cannot spin forever.
    if (n <= 0) return FALSE;
    put += static_cast<DWORD>(n);
  }
  if (done != nullptr) *done = put;
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  // The check makes closing either none value a harmless FALSE.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return FALSE;
  auto* file = static_cast<shim::FileHandle*>(handle);
  close(file->fd);
  delete file;
  return TRUE;
}

DWORD GetFileSize(HANDLE file, DWORD* high) {
  struct stat info;
  if (file == nullptr || file == INVALID_HANDLE_VALUE ||
      fstat(static_cast<shim::FileHandle*>(file)->fd, &info))
    return 0xFFFFFFFFu;
  // The size is split into two 32-bit halves; a 5 GiB file (0x140000000) gives *high 1 and a
  // return value of 0x40000000.
  if (high != nullptr) *high = static_cast<DWORD>(static_cast<uint64_t>(info.st_size) >> 32);
  return static_cast<DWORD>(info.st_size);
}

// The stand-in keeps no buffers of its own, and a scratch folder needs no trip to the disk.
BOOL FlushFileBuffers(HANDLE file) { return file != nullptr && file != INVALID_HANDLE_VALUE; }

BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags) {
  if (from == nullptr || to == nullptr) return FALSE;
  const std::string source = shim::NativePath(from);
  const std::string target = shim::NativePath(to);
  if (source.empty() || target.empty()) return FALSE;
  struct stat info;
  // lstat judges a link at the target itself. An existing target blocks the move when it is a
  // folder or when MOVEFILE_REPLACE_EXISTING is absent; otherwise rename replaces it.
  if (lstat(target.c_str(), &info) == 0 &&
      (S_ISDIR(info.st_mode) || (flags & MOVEFILE_REPLACE_EXISTING) == 0))
    return FALSE;
  return rename(source.c_str(), target.c_str()) == 0;
}

BOOL DeleteFileW(const wchar_t* name) {
  if (name == nullptr) return FALSE;
  const std::string path = shim::NativePath(name);
  struct stat info;
  // Only non-folders are removed; a folder or a refused path returns FALSE.
  if (path.empty() || lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return FALSE;
  return unlink(path.c_str()) == 0;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  const std::string native = shim::NativePath(path);
  if (native.empty()) return nullptr;
  // The mode is passed to fopen as UTF-8, unchanged.
  return std::fopen(native.c_str(), shim::ToUtf8(mode).c_str());
}
