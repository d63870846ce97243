// Where a version's package is downloaded to: a file named by the version text, directly in the
// download folder.
#pragma once

#include <optional>
#include <string>

// tmpDir joined with ver (read in the system's ANSI code page) and normalised. Empty when ver names no file
// that Windows can make there: nothing left once the dots and spaces at its end are dropped (empty, "." or
// "..", blanks), a control character or one of < > : " / \ | ? *, NUL, a device name such as "NUL" or
// "COM1.txt", more than 255 characters, or a path of MAX_PATH characters or more. Such a package is never
// written.
std::optional<std::wstring> PackagePath(const std::wstring& tmpDir, const std::string& ver);

// True when Windows opens one file for both names in one folder: it drops the dots and spaces at the end of
// a name and ignores case ("9.3", "9.3. " and "9.3A" against "9.3a").
bool SameFileName(const std::wstring& a, const std::wstring& b);

// SameFileName of the two version texts' package file names.
bool SamePackageFile(const std::string& verA, const std::string& verB);
