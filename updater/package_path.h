// Where a version's package is downloaded to: a file named by the version text, directly in the
// download folder.
#pragma once

#include <optional>
#include <string>

// tmpDir joined with ver (read in the system's ANSI code page) and normalised. Empty when ver is not a
// plain file name (empty, "." or "..", holding "\", "/", ":" or NUL, or a device name such as "NUL" or
// "COM1.txt"): such a package is never written.
std::optional<std::wstring> PackagePath(const std::wstring& tmpDir, const std::string& ver);
