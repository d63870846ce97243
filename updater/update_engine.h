// The update engine: follows the chain of update descriptions from the installed version, then shows the
// progress dialog, ends the client programs, downloads one package per new version, extracts them over
// the installation, rewrites the version file and starts the client. Every operation runs on the UI
// thread; download results arrive as tasks posted by the callbacks in engine_callbacks.h.
#pragma once

#include <cstddef>
#include <list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "updater/version_section.h"

class CDownloadManager;

// Error codes sent through the hub's ErrorNotify.
enum UpdateError : int {
  kErrorCopyFiles = 1,    // extracting the packages failed
  kErrorVersionFile = 2,  // the local version file cannot be parsed
  kErrorDownload = 3,     // a package download failed
};

class CUpdateEngine {
 public:
  // At most this many descriptions are fetched in one run, and no URL twice: a chain whose next leads
  // back into itself ends where it would repeat, with the description that points back included.
  static constexpr size_t kMaxChainLength = 1000;

  explicit CUpdateEngine(CDownloadManager& downloads);
  CUpdateEngine(const CUpdateEngine&) = delete;
  CUpdateEngine& operator=(const CUpdateEngine&) = delete;

  // The process's engine, over the process's download manager.
  static CUpdateEngine& GetInstance();

  // Relative settings are resolved against the updater's folder; the download folder is created.
  void SetPaths(const std::wstring& root, const std::wstring& versionFile, const std::wstring& tmp);
  void SetApps(const std::wstring& apps, const std::wstring& run);

  // Reads the local version file and fetches the first description. Called once, before the loop runs.
  void Start();
  // Tasks of the chain. A URL fetched before, or one past the chain's length limit, ends the chain at once:
  // the section of the description that named it must be stored first.
  void FetchUpdateXml(const std::string& url);
  // Stores a version of the chain. A version with a package whose text names no file Windows can make, or
  // the same file as an earlier version's package, ends the chain before it, as a repeated URL does; the
  // package files then never clash. False when the chain has ended, here or before.
  bool AddSection(const std::string& ver, const std::vector<std::string>& uris, const std::string& next,
                  const std::string& note);
  // The end of the chain; acts once per run. With no package to fetch (versions with notes only) it goes
  // straight on to the finishing step.
  void StartUpdate();
  void DownloadNext();
  // After each package is written: the next download, or the finishing step after the last one.
  void OnFileDownloaded();
  void StopDownloads();

  const std::wstring& RootDir() const { return rootDir_; }
  const std::wstring& VersionFilePath() const { return versionFilePath_; }
  const std::wstring& TmpDir() const { return tmpDir_; }
  const std::wstring& RunPath() const { return runPath_; }
  const std::vector<std::wstring>& ClientExePaths() const { return clientExePaths_; }
  const std::list<boost::shared_ptr<CVersionFileSection>>& Sections() const { return sections_; }

 private:
  // The finishing step: extracts the packages of the versions that have them, saves the version file,
  // starts the program and fires FinishNotify; or fires ErrorNotify (1) when extraction fails.
  void ApplyUpdate();
  bool HasOwnPackageFile(const std::string& ver) const;

  CDownloadManager& downloadManager_;
  std::wstring rootDir_;
  std::wstring versionFilePath_;
  std::wstring tmpDir_;
  std::wstring runPath_;
  std::vector<std::wstring> clientExePaths_;
  std::list<boost::shared_ptr<CVersionFileSection>> sections_;
  std::list<std::pair<std::string, std::string>> downloads_;  // (ver, uri) still to fetch, in order
  std::set<std::string> fetchedUrls_;
  bool updateStarted_ = false;
};

// The release notes of the sections that have packages: "ver:\r\nnote\r\n\r\n" each, in order.
std::string BuildReleaseNotes(const std::list<boost::shared_ptr<CVersionFileSection>>& sections);
