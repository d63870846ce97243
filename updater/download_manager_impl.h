// The download manager's implementation, visible so that tests can run their own instance with short
// limits; the updater itself reaches it only through CDownloadManager::GetInstance.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "updater/download_manager.h"

// Finds the addresses of host and port, and calls done with them on the manager's worker thread.
using HostLookupDone =
    std::function<void(boost::system::error_code, const boost::asio::ip::tcp::resolver::results_type&)>;
using HostLookup =
    std::function<void(const std::string& host, const std::string& port, const HostLookupDone& done)>;

struct DownloadSettings {
  // Limit on looking the host up, connecting, sending the request and receiving the response header
  // (redirects included).
  std::chrono::milliseconds openTimeLimit{std::chrono::seconds(20)};
  // Longest wait for the next body bytes once the header is in; a body that stalls longer fails as a read.
  // A body that keeps arriving, however slowly, is cut only by the total time limit, where it applies.
  std::chrono::milliseconds bodyIdleLimit{std::chrono::seconds(60)};
  // Limit on a whole download, open and body, for the downloads that ask for it (DownloadLimits).
  std::chrono::milliseconds totalTimeLimit{std::chrono::minutes(2)};
  // Stands in for the system's resolver when set; tests use a lookup that answers late.
  HostLookup hostLookup;
};

class CDownloadManagerImpl final : public CDownloadManager {
 public:
  explicit CDownloadManagerImpl(const DownloadSettings& settings = DownloadSettings());
  // Stops and joins the worker if Stop was not called.
  ~CDownloadManagerImpl() override;

  // The default limits are the interface's.
  void DownloadFile(const std::string& url, const boost::shared_ptr<IDownloadCallback>& callback,
                    const DownloadLimits& limits = DownloadLimits()) override;
  void Stop() override;

 private:
  using WorkGuard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

  void EnsureThread();
  void Run();

  const DownloadSettings settings_;
  boost::asio::io_context io_;
  std::thread worker_;  // not joinable until the first download, and again after Stop
  // Keeps the worker's run loop waiting for work while it exists.
  std::optional<WorkGuard> work_;
  bool stopped_ = false;
};
