// Test tool of the end-to-end tests: writes and reads store files.
//   updater_e2e_make_store write STORE [NAME FILE]...   creates STORE holding each FILE as item NAME
//   updater_e2e_make_store read STORE NAME              prints the item's bytes; exit 1 when missing
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "store/file_system_wrapper.h"
#include "store/utf_convert.h"
#include "updater/tests/store_builder.h"

namespace {

bool ReadWholeFile(const std::wstring& path, std::string& out) {
  std::ifstream in(path.c_str(), std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

int Write(int argc, wchar_t** argv) {
  std::vector<std::pair<std::string, std::string>> items;
  for (int i = 3; i + 1 < argc; i += 2) {
    std::string content;
    if (!ReadWholeFile(argv[i + 1], content)) {
      std::fprintf(stderr, "cannot read %s\n", Utf16ToUtf8(argv[i + 1]).c_str());
      return 1;
    }
    items.emplace_back(Utf16ToUtf8(argv[i]), content);
  }
  return BuildStore(argv[2], items) ? 0 : 1;
}

int Read(wchar_t** argv) {
  UpdaterNS::CFileSystemWrapper store;
  std::string content;
  if (!store.Open(argv[2], 1) || !store.ReadItem(Utf16ToUtf8(argv[3]), content)) return 1;
  std::fwrite(content.data(), 1, content.size(), stdout);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"write" && argc >= 3) return Write(argc, argv);
  if (mode == L"read" && argc == 4) return Read(argv);
  std::fprintf(stderr, "usage: write STORE [NAME FILE]... | read STORE NAME\n");
  return 2;
}
