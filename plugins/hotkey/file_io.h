// Whole-file reads and writes and path joining for the shortcut files. Paths are wide; contents are bytes.
#pragma once

#include <string>

// folder + "\" + name, with no separator added when the folder is empty or already ends in a backslash,
// slash or colon. An empty name leaves the folder unchanged.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);
// The same for a UTF-8 name.
std::wstring JoinPath(const std::wstring& folder, const std::string& name);

// The file's bytes, or the empty text when it cannot be opened or read.
std::string ReadWholeFile(const std::wstring& path);

enum class FileRead {
  kRead,        // bytes holds the whole file (empty for an empty file)
  kMissing,     // neither the file nor its folder is there
  kUnreadable,  // something is there but could not be read: locked, denied, a folder, too large
};
// The same read, telling a file that is not there from one that could not be read; bytes is emptied
// first and stays empty unless the result is kRead.
FileRead ReadWholeFile(const std::wstring& path, std::string& bytes);

// Replaces the file's content with text, all or nothing: the text is written and flushed to a new file in
// the same folder, which then takes the old one's place. True only when the whole text is in the file; on
// false the file keeps its old bytes (or stays missing) and nothing else is left in the folder. A file that
// another program holds open without delete sharing cannot be replaced.
bool WriteWholeFile(const std::wstring& path, const std::string& text);

enum class PathKind { kMissing, kFolder, kFile };
// What the path names; a path that cannot be queried (access denied, among others) counts as missing.
PathKind QueryPath(const std::wstring& path);

// Creates the last level of path as a folder; failures are ignored.
void CreateOneFolder(const std::wstring& path);
