// Stand-in for the Windows header in the native fuzz build: only what the readers built there use. The
// functions are defined in win_files.cpp, win_memory.cpp, win_path.cpp and win_text.cpp beside this
// folder.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint32_t DWORD;
typedef int32_t LONG;
typedef int BOOL;
typedef unsigned int UINT;
typedef void* HANDLE;
typedef wchar_t WCHAR;
typedef struct HKEY__* HKEY;
typedef struct HINSTANCE__* HMODULE;

#define WINAPI
#define TRUE 1
#define FALSE 0

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x1u
#define FILE_SHARE_WRITE 0x2u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define FILE_ATTRIBUTE_NORMAL 0x80u
#define MOVEFILE_REPLACE_EXISTING 0x1u
#define MOVEFILE_WRITE_THROUGH 0x8u
#define CP_UTF8 65001u
#define MEM_COMMIT 0x1000u
#define MEM_RESERVE 0x2000u
#define MEM_RELEASE 0x8000u
#define PAGE_NOACCESS 0x01u
#define PAGE_READWRITE 0x04u

inline LONG InterlockedIncrement(volatile LONG* value) {
  return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(volatile LONG* value) {
  return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}

// Files. Paths are Windows paths (see win_shim.h for where they land); native absolute paths are used as
// they are.
HANDLE CreateFileW(const wchar_t* name, DWORD access, DWORD share, void* security, DWORD creation,
                   DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* done, void* overlapped);
BOOL WriteFile(HANDLE file, const void* data, DWORD count, DWORD* done, void* overlapped);
BOOL CloseHandle(HANDLE handle);
DWORD GetFileSize(HANDLE file, DWORD* high);
BOOL FlushFileBuffers(HANDLE file);
// Replaces an existing file only with MOVEFILE_REPLACE_EXISTING; a folder is never replaced.
BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags);
BOOL DeleteFileW(const wchar_t* name);
DWORD GetCurrentProcessId();

// The thread's last error, which the handle owners keep across a close.
inline DWORD& ShimLastError() {
  thread_local DWORD lastError = 0;
  return lastError;
}
inline DWORD GetLastError() { return ShimLastError(); }
inline void SetLastError(DWORD error) { ShimLastError() = error; }

// The owners of keys and libraries are declared beside the file owners; nothing built here opens either.
inline LONG RegCloseKey(HKEY) { return 0; }
inline BOOL FreeLibrary(HMODULE) { return TRUE; }

// Virtual memory (win_memory.cpp): reserving address space, committing pages of a reservation from its
// start, and releasing a whole reservation.
void* VirtualAlloc(void* address, size_t size, DWORD type, DWORD protect);
BOOL VirtualFree(void* address, size_t size, DWORD type);

// Paths, by the platform's rules for full paths (win_path.cpp).
DWORD GetFullPathNameW(const wchar_t* path, DWORD size, wchar_t* buffer, wchar_t** filePart);

// Text: CP_UTF8 only. wchar_t holds whole code points here, not UTF-16 units.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int length, wchar_t* out, int capacity);
int WideCharToMultiByte(UINT codePage, DWORD flags, const wchar_t* text, int length, char* out, int capacity,
                        const char* defaultChar, BOOL* usedDefault);
