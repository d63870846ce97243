// Pieces of the download manager's tests: a callback that records what it hears, bodies, and waits.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "updater/download_manager_impl.h"

namespace pravik_test {

// Records every callback in order and lets the test wait for the end of the download.
class RecordingCallback : public IDownloadCallback {
 public:
  void OnComplete(const boost::shared_ptr<std::vector<char>>& received) override {
    std::lock_guard<std::mutex> lock(mutex_);
    body = received;
    completions++;
    finished_ = true;
    changed_.notify_all();
  }
  void OnError(int32_t code) override {
    std::lock_guard<std::mutex> lock(mutex_);
    errors.push_back(code);
    finished_ = true;
    changed_.notify_all();
  }
  void OnProgress(int32_t received, int32_t total) override {
    std::lock_guard<std::mutex> lock(mutex_);
    progress.emplace_back(received, total);
    changed_.notify_all();
  }

  bool WaitFinished(std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return finished_; });
  }
  bool WaitProgress(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return progress.size() >= count || finished_; });
  }
  std::size_t EventCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return progress.size() + errors.size() + completions;
  }

  std::vector<std::pair<int32_t, int32_t>> progress;
  std::vector<int32_t> errors;
  int completions = 0;
  boost::shared_ptr<std::vector<char>> body;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool finished_ = false;
};

inline std::string Pattern(std::size_t size) {
  std::string body(size, '\0');
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + i * 7 % 26);
  return body;
}

inline std::string BodyText(const RecordingCallback& callback) {
  return callback.body ? std::string(callback.body->begin(), callback.body->end()) : std::string("<none>");
}

// Short enough to wait for, long enough that a loopback open on a loaded machine never comes near it.
constexpr std::chrono::milliseconds kShortOpenLimit = std::chrono::seconds(1);
constexpr std::chrono::milliseconds kShortIdleLimit = std::chrono::seconds(1);

inline DownloadSettings ShortOpenLimit() {
  DownloadSettings settings;
  settings.openTimeLimit = kShortOpenLimit;
  return settings;
}

// A one-way signal between threads: set once, waited for with a deadline.
class Latch {
 public:
  void Set() {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = true;
    changed_.notify_all();
  }
  bool Wait(std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return set_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
};

// Runs one download to its end.
inline boost::shared_ptr<RecordingCallback> Download(CDownloadManager& manager, const std::string& url,
                                                     const DownloadLimits& limits = DownloadLimits()) {
  auto callback = boost::make_shared<RecordingCallback>();
  manager.DownloadFile(url, callback, limits);
  EXPECT_TRUE(callback->WaitFinished()) << url;
  return callback;
}

}  // namespace pravik_test
