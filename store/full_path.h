// The platform's own absolute form of a path (dots, trailing dots and blanks, device names resolved as
// the file system will resolve them when the path is opened).
#pragma once

#include <string>

// Empty when the platform cannot form one.
std::wstring FullPathName(const std::wstring& path);
