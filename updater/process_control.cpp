/*
 * Finds and ends processes by executable file, and starts programs through the shell.
 * KillProcessesByPath walks a process snapshot and filters entries by file name first. It then
 * opens each candidate and compares its image with the target by file identity through IsSameFile,
 * so a same-named program elsewhere keeps running.
 */
#include "updater/process_control.h"

#include <windows.h>
#include <psapi.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <vector>

#include "base/ascii_text.h"
#include "base/unique_handles.h"

namespace {

constexpr DWORD kKillAccess = PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_TERMINATE;  // 0x411
constexpr DWORD kModulePathChars = 261;

// Both separators count; a path without one is returned whole.
std::wstring LastPathElement(const std::wstring& path) {
  const size_t sep = path.find_last_of(L"\\/");
  return sep == std::wstring::npos ? path : path.substr(sep + 1);
}

bool ReadFileIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION* info) {
  // No access rights are needed to read the identity; backup semantics let a folder open as well.
  const pravik::UniqueFileHandle file(
      ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return file && ::GetFileInformationByHandle(file.get(), info) != FALSE;
}

std::wstring ProcessImagePath(HANDLE process) {
  std::vector<wchar_t> buffer(kModulePathChars, L'\0');
  // One character less than the zero-filled buffer is passed, so the text always ends in a zero. A
  // zero length yields an empty path, which IsSameFile never matches.
  const DWORD length = ::GetModuleFileNameExW(process, nullptr, buffer.data(), kModulePathChars - 1);
  return length == 0 ? std::wstring() : std::wstring(buffer.data(), length);
}

}  // namespace

bool ExeNamesMatch(const std::wstring& a, const std::wstring& b) {
  return pravik::EqualsIgnoringAsciiCase(a, b);
}

bool IsSameFile(const std::wstring& a, const std::wstring& b) {
  BY_HANDLE_FILE_INFORMATION first{}, second{};
  if (a.empty() || b.empty()) return false;
  if (!ReadFileIdentity(a, &first) || !ReadFileIdentity(b, &second)) return false;
  // Volume serial and file index name the file on its volume; size and last-write time must agree
  // as well.
  return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow &&
         first.nFileSizeHigh == second.nFileSizeHigh && first.nFileSizeLow == second.nFileSizeLow &&
         first.ftLastWriteTime.dwLowDateTime == second.ftLastWriteTime.dwLowDateTime &&
         first.ftLastWriteTime.dwHighDateTime == second.ftLastWriteTime.dwHighDateTime;
}

void KillProcessesByPath(const std::wstring& target) {
  std::vector<pravik::UniqueHandle> doomed;
  {
    // The snapshot lives in this scope only, so it is closed before any process is terminated.
    const pravik::UniqueFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    if (!::Process32FirstW(snapshot.get(), &entry)) return;
    const std::wstring targetName = LastPathElement(target);
    do {
      // szExeFile holds only the file name, hence the comparison with the target's last element.
      if (!ExeNamesMatch(entry.szExeFile, targetName)) continue;
      pravik::UniqueHandle process(::OpenProcess(kKillAccess, FALSE, entry.th32ProcessID));
      if (!process) continue;
      if (IsSameFile(target, ProcessImagePath(process.get()))) doomed.push_back(std::move(process));
    } while (::Process32NextW(snapshot.get(), &entry));
  }
  // Terminated only after the walk, in the order found; the handles close as the vector goes.
  for (const pravik::UniqueHandle& process : doomed) ::TerminateProcess(process.get(), 0);
}

bool RunProgram(const std::wstring& path) {
  const HINSTANCE result = ::ShellExecuteW(nullptr, nullptr, path.c_str(), nullptr, nullptr, SW_SHOW);
  // ShellExecuteW reports success with a value above 32; lower values are error codes.
  return reinterpret_cast<INT_PTR>(result) > 32;
}
