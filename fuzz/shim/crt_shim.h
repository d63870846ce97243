// The Windows C runtime calls that the readers make, for the native fuzz build. Included ahead of every
// product source by the build (-include), so the product's own files stay as they are.
#pragma once

#include <cerrno>
#include <cstdio>
#include <ctime>

// Opens a wide path like fopen (see win_shim.h for where Windows paths land).
FILE* _wfopen(const wchar_t* path, const wchar_t* mode);

inline int localtime_s(std::tm* out, const std::time_t* when) { return localtime_r(when, out) ? 0 : EINVAL; }
