// What the fuzz targets see of the Windows stand-in: where Windows paths land on this machine, a log of the
// files opened for writing, and the platform's path and text rules the stand-in follows.
//
// A Windows path "X:\a\b" lands at <drive root>/X/a/b. Paths of any other kind (devices, UNC shares) and
// paths that would climb above their drive are refused, so nothing a reader does leaves the drive root.
#pragma once

#include <string>
#include <vector>

namespace shim {

// The native folder that holds the drive folders; empty (the default) refuses every Windows path.
void SetDriveRoot(const std::string& root);

// While on (off by default), every path that CreateFileW is asked to open for writing is logged as it was
// passed, refused or not. Turning it on empties the log.
void LogWrites(bool on);
const std::vector<std::wstring>& WriteLog();

// The full path of a Windows path as GetFullPathNameW forms it: separators unified, "." and ".."
// resolved, a last dot dropped from inner names and trailing dots and blanks from the last one, device
// names turned into "\\.\NAME". The current folder is C:\cwd.
std::wstring WindowsFullPath(const std::wstring& path);

// The native path a Windows path lands at, or "" when it is refused. Names are taken as they are after
// WindowsFullPath, except that a ".." left in them (the platform leaves one from "...") climbs.
std::string LandingPath(const std::wstring& path);

// UTF-8 of wide text (invalid code points become U+FFFD), and back (invalid bytes become U+FFFD).
std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

}  // namespace shim
