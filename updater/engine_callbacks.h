// The engine's download callbacks. They run on the download worker thread, read only their own fields,
// and hand every result to the UI thread as a posted task; the package callback also writes the package.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "updater/download_manager.h"

class CUpdateEngine;

// One update description of the chain.
class CDownloadUpdateXmlCallback : public IDownloadCallback {
 public:
  CDownloadUpdateXmlCallback(CUpdateEngine& engine, const std::string& url) : engine_(engine), url_(url) {}

  // A description is held in memory whole, and its download shows nothing and cannot be cancelled: its
  // size and its time are both bounded.
  static DownloadLimits Limits();

  void OnComplete(const boost::shared_ptr<std::vector<char>>& body) override;
  void OnError(int32_t code) override;
  void OnProgress(int32_t received, int32_t total) override {}

 private:
  CUpdateEngine& engine_;
  std::string url_;
};

// One package, written to the file named by its version in the download folder.
class CDownloadFileCb : public IDownloadCallback {
 public:
  CDownloadFileCb(CUpdateEngine& engine, const std::string& ver, const std::string& uri,
                  const std::wstring& tmpDir)
      : engine_(engine), ver_(ver), uri_(uri), tmpDir_(tmpDir) {}

  void OnComplete(const boost::shared_ptr<std::vector<char>>& body) override;
  void OnError(int32_t code) override;
  void OnProgress(int32_t received, int32_t total) override;

 private:
  CUpdateEngine& engine_;
  std::string ver_;
  std::string uri_;
  std::wstring tmpDir_;
};
