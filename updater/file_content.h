// Whole-text reads and writes of a store item or a plain file, named by a store entry path: a store file
// path, "@", and an item name, split at the last "@". Without "@", or with nothing after it, the path (or
// its left part) names a plain file.
#pragma once

#include <string>

#include "store/store_path.h"

// Item: true when the store opened and held the item (out unchanged otherwise). Plain file: true exactly
// when the file opened; files of 2 GiB or more read as empty or in part.
bool ReadFileContent(const std::wstring& path, std::string& out);
// Item: the store file must exist; true when the item was written. Plain file: replaced all or nothing
// (store/file_replace.h); true only when the whole text is in the file, which otherwise keeps its old bytes.
bool WriteFileContent(const std::wstring& path, const std::string& text);
