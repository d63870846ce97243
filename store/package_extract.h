// Unpacks update packages (store files) into a folder.
#pragma once

#include <string>
#include <vector>

// Writes every item of the store at storePath below destination, the item name's "/" and "\" leading into
// sub-folders. Names that could lead out of destination refuse the whole package before any file is
// written. A missing or unreadable item stops with false (files already written stay); a target file that
// cannot be written is skipped. False when the store does not open.
bool ExtractPackage(const std::wstring& storePath, const std::wstring& destination);

// Extracts each package in order and deletes it once extracted (a failed delete is ignored). Stops with
// false at the first package that fails; it and all later ones stay on disk.
bool ExtractPackages(const std::vector<std::wstring>& storePaths, const std::wstring& destination);
