/*
 * Creates one private scratch folder per process on first use, removes it when the process exits,
 * and writes whole files for the targets.
 */
#include "fuzz/targets/fuzz_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fuzz {
namespace {

std::string MakeScratchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR means /tmp; mkdtemp fills in the XXXXXX, so pattern ends as the new
  // folder's path.
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/pravik-fuzz-XXXXXX";
  FUZZ_CHECK(mkdtemp(&pattern[0]) != nullptr, "no scratch folder");
  return pattern;
}

std::string* g_folder = nullptr;

void RemoveScratchFolder() {
  std::error_code ignored;
  if (g_folder != nullptr) std::filesystem::remove_all(*g_folder, ignored);
}

}  // namespace

const std::string& ScratchFolder() {
  if (g_folder == nullptr) {
    g_folder = new std::string(MakeScratchFolder());
    // Only the first call allocates the path and registers its removal at exit.
    std::atexit(RemoveScratchFolder);
  }
  return *g_folder;
}

void WriteFileBytes(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  FUZZ_CHECK(out.good(), "scratch file not written");
}

}  // namespace fuzz
