// The updater's download manager: fetches one URL over HTTP into memory on its own worker thread and
// reports through a callback object. Every callback runs on the worker thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

// Error codes passed to IDownloadCallback::OnError.
enum DownloadError : int32_t {
  kDownloadStartFailed = 1,  // the URL cannot be parsed, or starting the download failed
  kDownloadReadFailed = 2,   // reading the body failed (also: past the size or idle limit, out of memory)
  kDownloadOpenFailed = 3,   // connect, request, header, scheme, status, redirects or the open time limit
};

class IDownloadCallback {
 public:
  virtual ~IDownloadCallback() = default;
  // The whole body has arrived. The buffer is the downloader's; keep it by copying the shared pointer.
  virtual void OnComplete(const boost::shared_ptr<std::vector<char>>& body) = 0;
  virtual void OnError(int32_t code) = 0;
  // received: body bytes so far; total: the announced length, or 0 when none was announced.
  virtual void OnProgress(int32_t received, int32_t total) = 0;
};

class CDownloadManager {
 public:
  virtual ~CDownloadManager() = default;
  // Starts one download and returns at once. For each call exactly one of OnComplete and OnError follows,
  // after zero or more OnProgress calls, unless Stop comes first. Called on the UI thread.
  virtual void DownloadFile(const std::string& url, const boost::shared_ptr<IDownloadCallback>& callback) = 0;
  // Stops the worker and joins it; callbacks still pending are never called. Called on the UI thread.
  virtual void Stop() = 0;

  // The process-wide manager, built on first use and destroyed (stopped) at process exit.
  static CDownloadManager& GetInstance();
};
