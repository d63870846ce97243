#include "plugins/common/helper/log_line.h"
#include "plugins/common/helper/store_wrapper_log.h"

namespace {

// The source position the log lines name; fixed so that lines read the same on every build machine.
const char kSourcePath[] = "helper\\FileSystemWrapper.cpp";

}  // namespace

void LogStoreOpenError() {
  LogLine(kSourcePath, "CFileSystemWrapper::Open", 35, kLogError) << "open fs error.";
}

void LogStoreRead(const std::string& name) {
  LogLine(kSourcePath, "CFileSystemWrapper::Read", 219, kLogDebug) << "read:" << name;
}
