#include "updater/update_engine.h"

#include <winsock2.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "base/ascii_text.h"
#include "base/module_folder.h"
#include "store/package_extract.h"
#include "updater/command_line.h"
#include "updater/download_manager.h"
#include "updater/engine_callbacks.h"
#include "updater/main_dlg.h"
#include "updater/notify_center.h"
#include "updater/package_path.h"
#include "updater/process_control.h"
#include "updater/task_window.h"
#include "updater/version_file.h"

CUpdateEngine::CUpdateEngine(CDownloadManager& downloads) : downloadManager_(downloads) {}

CUpdateEngine& CUpdateEngine::GetInstance() {
  static CUpdateEngine engine(CDownloadManager::GetInstance());
  return engine;
}

void CUpdateEngine::SetPaths(const std::wstring& root, const std::wstring& versionFile,
                             const std::wstring& tmp) {
  const std::wstring base = pravik::ModuleBaseFolder(nullptr);
  versionFilePath_ = ResolveSetting(versionFile, base);
  tmpDir_ = ResolveSetting(tmp, base);
  // A folder that cannot be made is left to fail later: the first package write fails and extraction
  // then reports error 1.
  std::error_code ignored;
  std::filesystem::create_directories(tmpDir_, ignored);
  rootDir_ = ResolveSetting(root, base);
}

void CUpdateEngine::SetApps(const std::wstring& apps, const std::wstring& run) {
  const std::wstring base = pravik::ModuleBaseFolder(nullptr);
  runPath_ = ResolveSetting(run, base);
  for (const std::wstring& app : pravik::Split(apps, L'|'))
    clientExePaths_.push_back(ResolveSetting(app, base));
}

void CUpdateEngine::Start() {
  CVersionFile local;
  if (!local.Load(versionFilePath_)) {
    CNotifyCenter::GetInstance().ErrorNotify.Notify(kErrorVersionFile);
    StartUpdate();
    return;
  }
  FetchUpdateXml(local.GetNext());
}

void CUpdateEngine::FetchUpdateXml(const std::string& url) {
  if (fetchedUrls_.count(url) != 0 || fetchedUrls_.size() >= kMaxChainLength) {
    StartUpdate();
    return;
  }
  fetchedUrls_.insert(url);
  downloadManager_.DownloadFile(
      url, boost::shared_ptr<IDownloadCallback>(new CDownloadUpdateXmlCallback(*this, url)),
      CDownloadUpdateXmlCallback::Limits());
}

bool CUpdateEngine::AddSection(const std::string& ver, const std::vector<std::string>& uris,
                               const std::string& next, const std::string& note) {
  if (updateStarted_) return false;  // the chain has ended; nothing joins it afterwards
  // Decided here, before the clients are ended: such a package could not be written, or would replace an
  // earlier one before that is extracted, and the run would fail at every start. The last version stored
  // keeps the next that leads here, so the next run asks again.
  if (!uris.empty() && !HasOwnPackageFile(ver)) {
    StartUpdate();
    return false;
  }
  boost::shared_ptr<CVersionFileSection> section(new CVersionFileSection(ver, uris, next));
  section->SetNote(note);
  sections_.push_back(section);
  return true;
}

bool CUpdateEngine::HasOwnPackageFile(const std::string& ver) const {
  if (!PackagePath(tmpDir_, ver)) return false;
  for (const auto& section : sections_) {
    if (!section->HasNoFiles() && SamePackageFile(section->GetVer(), ver)) return false;
  }
  return true;
}

std::string BuildReleaseNotes(const std::list<boost::shared_ptr<CVersionFileSection>>& sections) {
  std::string notes;
  for (const auto& section : sections) {
    if (section->HasNoFiles()) continue;
    notes += section->GetVer() + ":\r\n" + section->GetNote() + "\r\n\r\n";
  }
  return notes;
}

void CUpdateEngine::StartUpdate() {
  if (updateStarted_) return;
  updateStarted_ = true;
  if (sections_.empty()) {
    QuitUiThread(0);
    return;
  }
  CMainDlg* dialog = new CMainDlg;
  if (!dialog->Create(nullptr)) {
    delete dialog;
    QuitUiThread(0);
    return;
  }
  ::ShowWindow(dialog->Handle(), SW_SHOW);

  for (const std::wstring& client : clientExePaths_) KillProcessesByPath(client);

  downloads_.clear();
  for (const auto& section : sections_) {
    for (const std::string& uri : section->GetUris()) downloads_.emplace_back(section->GetVer(), uri);
  }
  CNotifyCenter::GetInstance().NotesNotify.Notify(BuildReleaseNotes(sections_));
  if (downloads_.empty()) {
    // Versions with notes only: nothing to wait for.
    ApplyUpdate();
    return;
  }
  DownloadNext();
}

void CUpdateEngine::DownloadNext() {
  if (downloads_.empty()) return;
  const std::pair<std::string, std::string> next = downloads_.front();
  downloads_.pop_front();
  downloadManager_.DownloadFile(next.second, boost::shared_ptr<IDownloadCallback>(new CDownloadFileCb(
                                                 *this, next.first, next.second, tmpDir_)));
}

void CUpdateEngine::OnFileDownloaded() {
  if (!downloads_.empty()) {
    DownloadNext();
    return;
  }
  ApplyUpdate();
}

void CUpdateEngine::ApplyUpdate() {
  // From here on the update runs to its end: a half-applied installation is worse than a finished one.
  CNotifyCenter::GetInstance().ApplyNotify.Notify();
  // One entry per version with packages, in chain order. AddSection stores none whose text names no file;
  // should one get here, it counts as a package that cannot be opened, so the list ends there.
  std::vector<std::wstring> packages;
  bool allNamed = true;
  for (const auto& section : sections_) {
    if (section->HasNoFiles()) continue;
    const std::optional<std::wstring> path = PackagePath(tmpDir_, section->GetVer());
    if (!path) {
      allNamed = false;
      break;
    }
    packages.push_back(*path);
  }
  if (!ExtractPackages(packages, rootDir_) || !allNamed) {
    CNotifyCenter::GetInstance().ErrorNotify.Notify(kErrorCopyFiles);
    return;
  }
  CVersionFile updated;
  updated.SetVersion(sections_.back()->GetVer(), sections_.back()->GetNext());
  updated.Save(versionFilePath_);
  RunProgram(runPath_);
  CNotifyCenter::GetInstance().FinishNotify.Notify();
}

void CUpdateEngine::StopDownloads() { downloadManager_.Stop(); }
