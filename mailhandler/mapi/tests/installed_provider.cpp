/*
 * Sets up a library copy in a temporary folder and reads back what the recording client wrote. The
 * constructor copies and loads the library, and ForgetCalls deletes received.txt. WaitForCall
 * polls for that file and parses its hex-encoded lines into a ReceivedCall. ForgetCalls has to
 * come before each send, or an earlier record is taken for the new one.
 */
#include "mailhandler/mapi/tests/installed_provider.h"

#include <sstream>
#include <stdexcept>

#include "testsupport/file_bytes.h"
#include "testsupport/program_folder.h"
#include "testsupport/wait_until.h"

namespace mailhandler::testing {
namespace fs = std::filesystem;
namespace {

std::string FromHex(const std::string& hex) {
  std::string bytes;
  // Two hex digits make one byte, so "4a" gives the byte 0x4a; an odd last digit is dropped, and
  // std::stoi throws on a pair that is not hex.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

}  // namespace

InstalledProvider::InstalledProvider(bool withClient) : folder_(L"mapi provider \u00e9") {
  const fs::path bin = pravik_test::ProgramFolder();
  fs::copy_file(bin / L"PravikMAPI.dll", folder() / L"PravikMAPI.dll");
  // The client is copied under the name that the library looks for beside itself, so that the
  // library starts it.
  if (withClient) fs::copy_file(bin / L"mapi_recording_client.exe", folder() / L"Pravik.exe");
  library_.reset(LoadLibraryW((folder() / L"PravikMAPI.dll").c_str()));
  if (!library_) throw std::runtime_error("PravikMAPI.dll does not load");
}

void InstalledProvider::ForgetCalls() const { fs::remove(folder() / L"received.txt"); }

std::optional<ReceivedCall> InstalledProvider::WaitForCall(std::chrono::milliseconds limit) const {
  // The record appears whole, and never empty, but the client's rename still holds it for a moment after:
  // until then it cannot be opened for reading, so wait for its bytes, not for its name.
  const fs::path record = folder() / L"received.txt";
  std::string bytes;
  const auto readRecord = [&] {
    bytes = pravik_test::ReadFileBytes(record);
    return !bytes.empty();
  };
  if (!pravik_test::WaitUntil(readRecord, limit)) return std::nullopt;
  ReceivedCall call;
  std::istringstream in(bytes);
  std::string tag, hex;
  bool skippedCrtProgram = false, skippedShellProgram = false;
  // Each line holds a tag and a hex field. The first crt line and the first shell line carry the
  // program name and are skipped, and unknown tags are ignored.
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
