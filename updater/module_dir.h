// The updater's own folder, and turning path settings that are relative to it into absolute ones.
#pragma once

#include <string>

// The folder of update.exe, asked of Windows once and kept for the process.
std::wstring GetModuleDir();

// A relative path made absolute against base and normalised lexically ("." removed, "name\.." folded);
// an absolute path is returned unchanged.
std::wstring ResolveSetting(const std::wstring& path, const std::wstring& base);
