// The updater's download manager: fetches one URL over HTTP into memory on its own worker thread and
// reports through a callback object. Every callback runs on the worker thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

// Error codes passed to IDownloadCallback::OnError.
enum DownloadError : int32_t {
  kDownloadStartFailed = 1,  // the URL cannot be parsed, starting the download failed, or the manager stopped
  kDownloadReadFailed = 2,   // reading the body failed (also: past a size or time limit, chunk framing
                             // past what may be buffered, out of memory)
  kDownloadOpenFailed = 3,   // lookup, connect, request, header, scheme, status, redirects or the open limit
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

// What one download may take. The defaults suit a package: a body as large as the counts can carry, and
// no limit on the whole download's time, as its progress shows and the user can cancel it.
struct DownloadLimits {
  // Largest body accepted (at most INT32_MAX). A larger announced length fails as soon as the header is
  // in; a body without one fails as soon as it passes the limit.
  int64_t maxBodyBytes = INT32_MAX;
  // Holds the whole download, open and body, to the manager's total time limit: for a download nobody
  // watches, whose body could otherwise trickle in for ever.
  bool totalTimeLimited = false;
};

class CDownloadManager {
 public:
  virtual ~CDownloadManager() = default;
  // Starts one download and returns at once. For each call exactly one of OnComplete and OnError follows,
  // after zero or more OnProgress calls, unless Stop comes first. A callback that throws ends its download
  // with OnError: after an OnProgress, or after an OnComplete, whose result then counts as not taken. After
  // Stop, OnError(kDownloadStartFailed) comes at once, on the calling thread. Called on the UI thread.
  virtual void DownloadFile(const std::string& url, const boost::shared_ptr<IDownloadCallback>& callback,
                            const DownloadLimits& limits = DownloadLimits()) = 0;
  // Stops the worker and joins it; callbacks still pending are never called. Called on the UI thread.
  virtual void Stop() = 0;

  // The process-wide manager, built on first use and destroyed (stopped) at process exit.
  static CDownloadManager& GetInstance();
};
