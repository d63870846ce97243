// Stand-in for the client program in the tests: it records how it was started and ends at once. The
// record, "received.txt" beside the program, holds one line per item, a tag and the item's UTF-8 bytes in
// hex: "raw" for the whole command line, then "crt" per argument as the C runtime split it, then "shell"
// per argument as CommandLineToArgvW split it (argument 0, the program, included in both). The file
// appears complete or not at all.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "base/module_folder.h"
#include "store/utf_convert.h"

namespace {

void AppendLine(std::string& record, const char* tag, const wchar_t* text) {
  static const char kHex[] = "0123456789abcdef";
  record += tag;
  record += ' ';
  for (const unsigned char byte : Utf16ToUtf8(text)) {
    record += kHex[byte >> 4];
    record += kHex[byte & 15];
  }
  record += '\n';
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::string record;
  AppendLine(record, "raw", GetCommandLineW());
  for (int i = 0; i < argc; ++i) AppendLine(record, "crt", argv[i]);
  int shellCount = 0;
  if (wchar_t** shellArgs = CommandLineToArgvW(GetCommandLineW(), &shellCount)) {
    for (int i = 0; i < shellCount; ++i) AppendLine(record, "shell", shellArgs[i]);
    LocalFree(shellArgs);
  }

  const std::wstring finalPath = pravik::GetExeDirPath(nullptr, L"received.txt");
  const std::wstring partPath = finalPath + L".part";
  FILE* file = _wfopen(partPath.c_str(), L"wb");
  if (file == nullptr) return 1;
  const bool written = std::fwrite(record.data(), 1, record.size(), file) == record.size();
  if (std::fclose(file) != 0 || !written) return 1;
  return MoveFileExW(partPath.c_str(), finalPath.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
