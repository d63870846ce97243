// The download manager's implementation, visible so that tests can run their own instance with short
// limits; the updater itself reaches it only through CDownloadManager::GetInstance.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "updater/download_manager.h"

struct DownloadSettings {
  // Limit on connecting, sending the request and receiving the response header (redirects included).
  std::chrono::milliseconds openTimeLimit{std::chrono::seconds(20)};
  // Longest wait for the next body bytes once the header is in; a body that stalls longer fails as a read.
  // A body that keeps arriving, however slowly, is never cut.
  std::chrono::milliseconds bodyIdleLimit{std::chrono::seconds(60)};
  // Largest body accepted: received and total are 32-bit signed counts.
  int64_t maxBodyBytes = INT32_MAX;
};

class CDownloadManagerImpl final : public CDownloadManager {
 public:
  explicit CDownloadManagerImpl(const DownloadSettings& settings = DownloadSettings());
  // Stops and joins the worker if Stop was not called.
  ~CDownloadManagerImpl() override;

  void DownloadFile(const std::string& url, const boost::shared_ptr<IDownloadCallback>& callback) override;
  void Stop() override;

 private:
  typedef boost::asio::executor_work_guard<boost::asio::io_context::executor_type> WorkGuard;

  void EnsureThread();
  void Run();

  const DownloadSettings settings_;
  boost::asio::io_context ioService;
  std::unique_ptr<std::thread> worker;
  std::unique_ptr<WorkGuard> work;
};
