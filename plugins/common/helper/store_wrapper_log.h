// What CFileSystemWrapper tells the log. The wrapper is compiled once; each plug-in links one of the two
// definitions: with log lines (the category plug-in) or without (the shortcut plug-in).
#pragma once

#include <string>

void LogStoreOpenError();
void LogStoreRead(const std::string& name);
