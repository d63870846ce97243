// The one way the project writes a whole file: all or nothing. Shared by the updater (package files, the
// installation's files, a plain version file) and Tramble (the user's shortcut files).
#pragma once

#include <cstddef>
#include <string>

// Replaces the file's content with the size bytes at data: they are written and flushed to a new file in
// the same folder, which then takes the old one's place. True only when every byte is in the file; on
// false the file keeps its old bytes (or stays missing) and nothing of the attempt is left in the folder.
// A size of 0 leaves an empty file. A file that another program holds open without delete sharing cannot
// be replaced.
bool ReplaceFileContent(const std::wstring& path, const void* data, std::size_t size);

// For tests, a full disk: from now on each file that ReplaceFileContent writes takes at most limit bytes,
// and the write past them fails. SIZE_MAX lifts the limit.
void SetFileWriteLimitForTests(std::size_t limit);
