// A download manager for the engine's tests: it records requests and answers them from a table, one at a
// time, when the test says so.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "updater/download_manager.h"

// A download manager that answers from a table, one request at a time, when the test says so. A URL
// missing from the table fails as an unreachable one does.
class FakeDownloads : public CDownloadManager {
 public:
  void DownloadFile(const std::string& url, const boost::shared_ptr<IDownloadCallback>& callback,
                    const DownloadLimits& limits) override {
    if (onRequest) onRequest(url);
    pending.push_back({url, callback});
    requested.push_back(url);
    requestedLimits.push_back(limits);
  }
  void Stop() override { stopped = true; }

  // Answers the oldest request; false when none is waiting.
  bool AnswerOne() {
    if (pending.empty()) return false;
    const Request request = pending.front();
    pending.erase(pending.begin());
    const auto found = bodies.find(request.url);
    if (found == bodies.end()) {
      request.callback->OnError(3);
    } else {
      const auto body = boost::make_shared<std::vector<char>>(found->second.begin(), found->second.end());
      request.callback->OnProgress(0, static_cast<int32_t>(body->size()));
      request.callback->OnProgress(static_cast<int32_t>(body->size()), static_cast<int32_t>(body->size()));
      request.callback->OnComplete(body);
    }
    return true;
  }

  std::map<std::string, std::string> bodies;
  std::function<void(const std::string& url)> onRequest;  // called as each request is made
  std::vector<std::string> requested;
  std::vector<DownloadLimits> requestedLimits;  // of each request in requested
  bool stopped = false;

 private:
  struct Request {
    std::string url;
    boost::shared_ptr<IDownloadCallback> callback;
  };
  std::vector<Request> pending;
};
