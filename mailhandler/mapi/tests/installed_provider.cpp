#include "mailhandler/mapi/tests/installed_provider.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "testsupport/program_folder.h"

namespace mailhandler::testing {
namespace fs = std::filesystem;
namespace {

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

}  // namespace

InstalledProvider::InstalledProvider(bool withClient) {
  static int serial = 0;
  folder_ = fs::temp_directory_path() / (L"pravik mapi \u00e9 " + std::to_wstring(GetCurrentProcessId()) +
                                         L"-" + std::to_wstring(++serial));
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  const fs::path bin = pravik_test::ProgramFolder();
  fs::copy_file(bin / L"PravikMAPI.dll", folder_ / L"PravikMAPI.dll");
  if (withClient) fs::copy_file(bin / L"mapi_recording_client.exe", folder_ / L"Pravik.exe");
  library_.reset(LoadLibraryW((folder_ / L"PravikMAPI.dll").c_str()));
  if (!library_) throw std::runtime_error("PravikMAPI.dll does not load");
}

InstalledProvider::~InstalledProvider() {
  library_.reset();  // a loaded library could not be removed with its folder
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

void InstalledProvider::ForgetCalls() const { fs::remove(folder_ / L"received.txt"); }

std::optional<ReceivedCall> InstalledProvider::WaitForCall(std::chrono::milliseconds limit) const {
  const fs::path record = folder_ / L"received.txt";
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!fs::exists(record)) {
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ReceivedCall call;
  std::ifstream in(record, std::ios::binary);
  std::string tag, hex;
  bool skippedCrtProgram = false, skippedShellProgram = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    tag.clear();
    hex.clear();
    fields >> tag >> hex;
    const std::string text = FromHex(hex);
    if (tag == "raw") {
      call.commandLine = text;
    } else if (tag == "crt") {
      if (skippedCrtProgram) call.crtArgs.push_back(text);
      skippedCrtProgram = true;
    } else if (tag == "shell") {
      if (skippedShellProgram) call.shellArgs.push_back(text);
      skippedShellProgram = true;
    }
  }
  return call;
}

}  // namespace mailhandler::testing
