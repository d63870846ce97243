#include "updater/engine_callbacks.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "base/ascii_text.h"
#include "store/file_handle.h"
#include "updater/notify_center.h"
#include "updater/package_path.h"
#include "updater/task_window.h"
#include "updater/update_configs.h"
#include "updater/update_engine.h"

namespace {

// The reader takes any XML, and text without an element, as a description with empty values. An empty 200
// answer, a proxy's error page or a captive portal's page would then be a version with empty `ver` and
// `next`, and saved, it would leave the installation without an update address for good. A `ver` of blanks
// alone names no package either: it would end the clients, only for every start to fail to extract.
bool IsVersion(const CUpdateXmlConfig& description) {
  return description.GetRootElement() == "version" && !pravik::TrimAscii(description.GetVer()).empty();
}

}  // namespace

DownloadLimits CDownloadUpdateXmlCallback::Limits() {
  DownloadLimits limits;
  limits.maxBodyBytes = CUpdateXmlConfig::kMaxBodyBytes;
  limits.totalTimeLimited = true;
  return limits;
}

void CDownloadUpdateXmlCallback::OnComplete(const boost::shared_ptr<std::vector<char>>& body) {
  CUpdateEngine* engine = &engine_;
  CUpdateXmlConfig description;
  if (!body || !description.LoadFromBuffer(*body) || !IsVersion(description)) {
    // Dropped as a failed download is: the chain ends with what was collected before it.
    PostToUiThread([engine] { engine->StartUpdate(); });
    return;
  }
  const std::string ver = description.GetVer();
  const std::string next = description.GetNext();
  const std::string note = description.GetNote();
  const std::vector<std::string> uris = description.GetUris();
  // One task, so that the section is stored before the chain goes on or ends, however the UI thread
  // batches its tasks: a repeated next URL ends the chain at once, and must find this section there.
  PostToUiThread([engine, ver, uris, next, note] {
    if (!engine->AddSection(ver, uris, next, note)) return;  // the chain ended before this version
    if (next.empty()) {
      engine->StartUpdate();
    } else {
      engine->FetchUpdateXml(next);
    }
  });
}

void CDownloadUpdateXmlCallback::OnError(int32_t) {
  // The first description that cannot be fetched is the normal end of the chain.
  CUpdateEngine* engine = &engine_;
  PostToUiThread([engine] { engine->StartUpdate(); });
}

void CDownloadFileCb::OnComplete(const boost::shared_ptr<std::vector<char>>& body) {
  const std::optional<std::wstring> target = PackagePath(tmpDir_, ver_);
  if (target && body && !body->empty()) {
    // Written here, on the worker thread, so the file is complete when the UI thread extracts it. A write
    // that fails keeps the file's old bytes, which may be a package of an earlier run: it goes, so that
    // extraction fails instead of applying that one.
    if (!WriteBufferToFile(body->data(), static_cast<int32_t>(body->size()), *target)) {
      std::error_code ignored;
      std::filesystem::remove(*target, ignored);
    }
  }
  CUpdateEngine* engine = &engine_;
  const std::string uri = uri_;
  PostToUiThread([engine] { engine->OnFileDownloaded(); });
  PostToUiThread([uri] { CNotifyCenter::GetInstance().FileDoneNotify.Notify(uri); });
}

void CDownloadFileCb::OnError(int32_t) {
  PostToUiThread([] { CNotifyCenter::GetInstance().ErrorNotify.Notify(kErrorDownload); });
}

void CDownloadFileCb::OnProgress(int32_t received, int32_t total) {
  const std::string uri = uri_;
  PostToUiThread(
      [uri, received, total] { CNotifyCenter::GetInstance().ProgressNotify.Notify(uri, received, total); });
}
