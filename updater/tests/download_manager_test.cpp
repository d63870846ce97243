#include "updater/download_manager_impl.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "updater/tests/test_http_server.h"

namespace {

using namespace std::chrono_literals;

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

  bool WaitFinished(std::chrono::milliseconds limit = 15s) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return finished_; });
  }
  bool WaitProgress(std::size_t count, std::chrono::milliseconds limit = 15s) {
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

std::string Pattern(std::size_t size) {
  std::string body(size, '\0');
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + i * 7 % 26);
  return body;
}

std::string BodyText(const RecordingCallback& callback) {
  return callback.body ? std::string(callback.body->begin(), callback.body->end()) : std::string("<none>");
}

// Short enough to wait for, long enough that a loopback open on a loaded machine never comes near it.
constexpr std::chrono::milliseconds kShortOpenLimit = 1s;
constexpr std::chrono::milliseconds kShortIdleLimit = 1s;

DownloadSettings ShortOpenLimit() {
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
  bool Wait(std::chrono::milliseconds limit = 15s) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return set_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
};

// Waits until condition holds, looking again every few milliseconds; false when limit passes first.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit = 15s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

boost::shared_ptr<RecordingCallback> Download(CDownloadManager& manager, const std::string& url) {
  auto callback = boost::make_shared<RecordingCallback>();
  manager.DownloadFile(url, callback);
  EXPECT_TRUE(callback->WaitFinished()) << url;
  return callback;
}

// Checks the progress rule: (0, total) first, then one report per read with a running count, the first
// read at most 1024 bytes and later ones at most 4096, ending at the body's size.
void ExpectProgressOf(const RecordingCallback& callback, int32_t size, int32_t total) {
  ASSERT_FALSE(callback.progress.empty());
  EXPECT_EQ(callback.progress.front(), std::make_pair(0, total));
  int32_t previous = 0;
  for (std::size_t i = 1; i < callback.progress.size(); ++i) {
    int32_t step = callback.progress[i].first - previous;
    EXPECT_GT(step, 0) << "report " << i;
    EXPECT_LE(step, i == 1 ? 1024 : 4096) << "report " << i;
    EXPECT_EQ(callback.progress[i].second, total);
    previous = callback.progress[i].first;
  }
  EXPECT_EQ(previous, size);
}

TEST(DownloadManager, BodyOf5000BytesWithItsLength) {
  const std::string body = Pattern(5000);
  TestHttpServer server([&](const TestRequest&) { return TestHttpServer::Ok(body); });
  CDownloadManagerImpl manager;
  auto callback = Download(manager, server.Url("/pkg"));
  EXPECT_TRUE(callback->errors.empty());
  EXPECT_EQ(callback->completions, 1);
  ExpectProgressOf(*callback, 5000, 5000);
  EXPECT_EQ(callback->progress.back(), std::make_pair(5000, 5000));
  EXPECT_EQ(BodyText(*callback), body);
}

TEST(DownloadManager, LargeBodyArrivesWholeAndInOrder) {
  const std::string body = Pattern(6 * 1024 * 1024 + 17);
  TestHttpServer server([&](const TestRequest&) { return TestHttpServer::Ok(body); });
  CDownloadManagerImpl manager;
  auto start = std::chrono::steady_clock::now();
  auto callback = Download(manager, server.Url("/big"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(callback->completions, 1);
  ExpectProgressOf(*callback, static_cast<int32_t>(body.size()), static_cast<int32_t>(body.size()));
  EXPECT_TRUE(BodyText(*callback) == body);
}

TEST(DownloadManager, SendsOnlyHostAndUserAgent) {
  TestHttpServer server([](const TestRequest&) { return TestHttpServer::Ok("x"); });
  CDownloadManagerImpl manager;
  Download(manager, server.Url("/a/b.xml?x=1"));
  ASSERT_EQ(server.Requests().size(), 1u);
  TestRequest request = server.Requests()[0];
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, "/a/b.xml?x=1");
  std::vector<std::string> names;
  for (const auto& header : request.headers) {
    names.push_back(header.first);
    if (header.first == "User-Agent") {
      EXPECT_EQ(header.second, "Pravik");
    }
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Host", "User-Agent"}));
}

TEST(DownloadManager, BodiesWithoutALength) {
  const std::string big = Pattern(20000);
  struct Case {
    const char* name;
    std::string reply;
    std::string body;
  };
  const Case cases[] = {
      {"close-delimited", "HTTP/1.1 200 OK\r\n\r\n" + big, big},
      {"chunked",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n1;ext=1\r\n \r\n"
       "5\r\nworld\r\n0\r\n\r\n",
       "hello world"},
      {"empty close-delimited", "HTTP/1.1 200 OK\r\n\r\n", ""},
      {"partial content", "HTTP/1.1 206 Partial\r\nContent-Range: bytes 0-2/9\r\n\r\nabc", "abc"},
  };
  for (const Case& c : cases) {
    TestHttpServer server([&](const TestRequest&) { return TestReply{c.reply, TestReply::After::kClose}; });
    CDownloadManagerImpl manager;
    auto callback = Download(manager, server.Url("/x"));
    EXPECT_TRUE(callback->errors.empty()) << c.name;
    EXPECT_EQ(BodyText(*callback), c.body) << c.name;
    ExpectProgressOf(*callback, static_cast<int32_t>(c.body.size()), 0);
  }
}

TEST(DownloadManager, ZeroLengthBodyCompletesEmpty) {
  TestHttpServer server([](const TestRequest&) { return TestHttpServer::Ok(""); });
  CDownloadManagerImpl manager;
  auto callback = Download(manager, server.Url("/empty"));
  EXPECT_EQ(callback->progress, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}}));
  EXPECT_EQ(callback->completions, 1);
  EXPECT_EQ(BodyText(*callback), "");
}

TEST(DownloadManager, Redirects) {
  // /r<n> redirects n times in a row, alternating 301 and 302 and absolute and relative targets.
  TestHttpServer* serverPtr = nullptr;
  TestHttpServer server([&](const TestRequest& request) {
    if (request.target.compare(0, 2, "/r") == 0) {
      int left = std::stoi(request.target.substr(2));
      if (left == 0) return TestHttpServer::Ok("final body");
      std::string next = "/r" + std::to_string(left - 1);
      std::string location = left % 2 ? serverPtr->Url(next) : next;
      return TestHttpServer::Status(left % 2 ? 301 : 302, "Location: " + location + "\r\n", "moved");
    }
    if (request.target == "/no-location") return TestHttpServer::Status(302);
    if (request.target == "/to-https")
      return TestHttpServer::Status(301, "Location: https://127.0.0.1/x\r\n");
    if (request.target == "/see-other") return TestHttpServer::Status(303, "Location: /r0\r\n");
    if (request.target == "/temporary") return TestHttpServer::Status(307, "Location: /r0\r\n");
    if (request.target == "/loop") return TestHttpServer::Status(302, "Location: /loop\r\n");
    return TestHttpServer::Status(404);
  });
  serverPtr = &server;
  struct Case {
    const char* target;
    int32_t error;  // 0: completes with "final body"
    std::size_t requests;
  };
  const Case cases[] = {
      {"/r2", 0, 3},          {"/r5", 0, 6},       {"/r6", 3, 6},        {"/loop", 3, 6},
      {"/no-location", 3, 1}, {"/to-https", 3, 1}, {"/see-other", 3, 1}, {"/temporary", 3, 1},
  };
  CDownloadManagerImpl manager;
  std::size_t before = 0;
  for (const Case& c : cases) {
    auto callback = Download(manager, server.Url(c.target));
    if (c.error == 0) {
      EXPECT_TRUE(callback->errors.empty()) << c.target;
      EXPECT_EQ(callback->completions, 1) << c.target;
      EXPECT_EQ(BodyText(*callback), "final body") << c.target;
    } else {
      EXPECT_EQ(callback->errors, std::vector<int32_t>{c.error}) << c.target;
      EXPECT_TRUE(callback->progress.empty()) << c.target;
    }
    std::size_t after = server.Requests().size();
    EXPECT_EQ(after - before, c.requests) << c.target;
    before = after;
  }
}

TEST(DownloadManager, FailuresBeforeAnyProgress) {
  TestHttpServer server([](const TestRequest& request) {
    if (request.target == "/404") return TestHttpServer::Status(404, "", "not found page");
    if (request.target == "/500") return TestHttpServer::Status(500);
    if (request.target == "/overflow-length")
      return TestReply{"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\nabc"};
    if (request.target == "/negative-length")
      return TestReply{"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nabc"};
    if (request.target == "/garbage") return TestReply{"SSH-2.0-not http\r\n\r\n"};
    if (request.target == "/huge-length")
      return TestReply{"HTTP/1.1 200 OK\r\nContent-Length: 3000000000\r\n\r\nabc"};
    if (request.target == "/just-over-limit")
      return TestReply{"HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\nabc"};
    return TestReply{"", TestReply::After::kClose};  // closes without a header
  });
  std::string closedPort = "http://127.0.0.1:1/x";
  struct Case {
    std::string url;
    int32_t error;
  };
  const Case cases[] = {
      {"https://127.0.0.1:" + std::to_string(server.Port()) + "/x", 3},
      {"ftp://127.0.0.1/x", 3},
      {"not a url", 1},
      {"", 1},
      {"http://", 1},
      {"http://127.0.0.1:99999/x", 1},
      {closedPort, 3},
      {server.Url("/404"), 3},
      {server.Url("/500"), 3},
      {server.Url("/overflow-length"), 3},
      {server.Url("/negative-length"), 3},
      {server.Url("/garbage"), 3},
      {server.Url("/no-header"), 3},
      {server.Url("/huge-length"), 2},
      {server.Url("/just-over-limit"), 2},
  };
  CDownloadManagerImpl manager;
  for (const Case& c : cases) {
    auto callback = Download(manager, c.url);
    EXPECT_EQ(callback->errors, std::vector<int32_t>{c.error}) << c.url;
    EXPECT_TRUE(callback->progress.empty()) << c.url;
    EXPECT_EQ(callback->completions, 0) << c.url;
  }
}

TEST(DownloadManager, BodyEndingEarlyIsAReadError) {
  TestHttpServer server([](const TestRequest& request) {
    if (request.target == "/chunked")
      return TestReply{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\nzz"};
    return TestReply{"HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + Pattern(3000)};
  });
  CDownloadManagerImpl manager;
  for (const char* target : {"/short", "/chunked"}) {
    auto callback = Download(manager, server.Url(target));
    EXPECT_EQ(callback->errors, std::vector<int32_t>{2}) << target;
    EXPECT_EQ(callback->completions, 0) << target;
  }
}

TEST(DownloadManager, BodyPastTheSizeLimitIsAReadError) {
  TestHttpServer server([](const TestRequest& request) {
    if (request.target == "/announced") return TestHttpServer::Ok(Pattern(70000));
    return TestReply{"HTTP/1.1 200 OK\r\n\r\n", TestReply::After::kStreamForever};
  });
  DownloadSettings settings;
  settings.maxBodyBytes = 64 * 1024;
  CDownloadManagerImpl manager(settings);
  auto endless = Download(manager, server.Url("/endless"));
  EXPECT_EQ(endless->errors, std::vector<int32_t>{2});
  ASSERT_FALSE(endless->progress.empty());
  EXPECT_LE(endless->progress.back().first, 64 * 1024);
  auto announced = Download(manager, server.Url("/announced"));
  EXPECT_EQ(announced->errors, std::vector<int32_t>{2});
  EXPECT_TRUE(announced->progress.empty());
}

TEST(DownloadManager, OpenTimeLimitCoversTheHeaderOnly) {
  TestHttpServer server([](const TestRequest& request) {
    if (request.target == "/stall-header") return TestReply{"", TestReply::After::kHold};
    return TestReply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + Pattern(40), TestReply::After::kHold};
  });
  CDownloadManagerImpl manager(ShortOpenLimit());

  auto start = std::chrono::steady_clock::now();
  auto stalled = Download(manager, server.Url("/stall-header"));
  EXPECT_GE(std::chrono::steady_clock::now() - start, kShortOpenLimit);
  EXPECT_EQ(stalled->errors, std::vector<int32_t>{3});
  EXPECT_TRUE(stalled->progress.empty());

  // The open limit does not cover the body: a body stalling past it waits until the server ends the
  // connection (or the far longer body idle limit passes).
  auto body = boost::make_shared<RecordingCallback>();
  manager.DownloadFile(server.Url("/stall-body"), body);
  ASSERT_TRUE(body->WaitProgress(2));
  EXPECT_FALSE(body->WaitFinished(2 * kShortOpenLimit + 200ms));
  server.ReleaseHeld();
  ASSERT_TRUE(body->WaitFinished());
  EXPECT_EQ(body->errors, std::vector<int32_t>{2});
  EXPECT_EQ(body->progress.back(), std::make_pair(40, 100));
}

TEST(DownloadManager, BodyThatStallsFailsAfterTheIdleLimitAndOneThatFlowsIsNeverCut) {
  const std::string body = Pattern(15);
  TestHttpServer server([&](const TestRequest& request) {
    if (request.target == "/stall-at-once")
      return TestReply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", TestReply::After::kHold};
    if (request.target == "/stall-halfway")
      return TestReply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + Pattern(40),
                       TestReply::After::kHold};
    // One byte every 100 ms: longer than the idle limit in all, never idle for a tenth of it.
    return TestReply{"HTTP/1.1 200 OK\r\nContent-Length: 15\r\n\r\n", TestReply::After::kHold, body, 100ms};
  });
  DownloadSettings settings;
  settings.bodyIdleLimit = kShortIdleLimit;
  CDownloadManagerImpl manager(settings);
  const struct {
    const char* target;
    int32_t received;
  } stalls[] = {{"/stall-at-once", 0}, {"/stall-halfway", 40}};
  for (const auto& stall : stalls) {
    const auto start = std::chrono::steady_clock::now();
    auto callback = Download(manager, server.Url(stall.target));
    EXPECT_GE(std::chrono::steady_clock::now() - start, kShortIdleLimit) << stall.target;
    EXPECT_EQ(callback->errors, std::vector<int32_t>{2}) << stall.target;
    EXPECT_EQ(callback->completions, 0) << stall.target;
    EXPECT_EQ(callback->progress.back(), std::make_pair(stall.received, 100)) << stall.target;
  }
  auto flowing = Download(manager, server.Url("/trickle"));
  EXPECT_TRUE(flowing->errors.empty());
  EXPECT_EQ(BodyText(*flowing), body);
}

TEST(DownloadManager, OpenFinishedWhileTheWorkerWasBusyIsNotCutByItsTimeLimit) {
  // The first download's progress handler keeps the worker busy while the second download's header arrives
  // and its time limit passes; both wait in the queue. The open came first, so the download must go on.
  // Each download has a server of its own, so that one server can hold its answer without stalling the
  // other: the first is answered once the second's request is out (its header read is then pending), and
  // the second once the worker is busy.
  Latch secondRequested;
  Latch workerBusy;
  std::chrono::steady_clock::time_point secondRequestedAt;
  const std::string body = Pattern(3000);
  TestHttpServer secondServer([&](const TestRequest&) {
    secondRequestedAt = std::chrono::steady_clock::now();
    secondRequested.Set();
    EXPECT_TRUE(workerBusy.Wait());
    return TestHttpServer::Ok(body);
  });
  TestHttpServer firstServer([&](const TestRequest&) {
    EXPECT_TRUE(secondRequested.Wait());
    return TestHttpServer::Ok("first");
  });
  struct BusyFirstReport : RecordingCallback {
    void OnProgress(int32_t received, int32_t total) override {
      if (!busy) {
        busy = true;
        busyNow();
      }
      RecordingCallback::OnProgress(received, total);
    }
    std::function<void()> busyNow;
    bool busy = false;
  };
  auto first = boost::make_shared<BusyFirstReport>();
  first->busyNow = [&] {
    workerBusy.Set();
    // The second's time limit started before its request reached the server: keep the worker until the
    // limit has surely passed.
    ASSERT_TRUE(secondRequested.Wait());
    std::this_thread::sleep_until(secondRequestedAt + kShortOpenLimit + 500ms);
  };
  auto second = boost::make_shared<RecordingCallback>();
  CDownloadManagerImpl manager(ShortOpenLimit());
  manager.DownloadFile(firstServer.Url("/first"), first);
  manager.DownloadFile(secondServer.Url("/second"), second);
  ASSERT_TRUE(first->WaitFinished());
  ASSERT_TRUE(second->WaitFinished());
  EXPECT_EQ(second->errors, std::vector<int32_t>{});
  EXPECT_TRUE(BodyText(*second) == body);
  EXPECT_EQ(BodyText(*first), "first");
}

TEST(DownloadManager, DefaultLimits) {
  EXPECT_EQ(DownloadSettings().openTimeLimit, std::chrono::seconds(20));
  EXPECT_EQ(DownloadSettings().bodyIdleLimit, std::chrono::seconds(60));
  EXPECT_EQ(DownloadSettings().maxBodyBytes, INT32_MAX);
}

TEST(DownloadManager, StopDuringAReadDropsEveryLaterCallback) {
  TestHttpServer server([](const TestRequest&) {
    return TestReply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + Pattern(10), TestReply::After::kHold};
  });
  CDownloadManagerImpl manager;
  auto callback = boost::make_shared<RecordingCallback>();
  manager.DownloadFile(server.Url("/x"), callback);
  ASSERT_TRUE(callback->WaitProgress(2));
  manager.Stop();
  std::size_t events = callback->EventCount();
  server.ReleaseHeld();
  EXPECT_FALSE(callback->WaitFinished(500ms));
  EXPECT_EQ(callback->EventCount(), events);

  // After Stop a new request is never run.
  auto late = boost::make_shared<RecordingCallback>();
  manager.DownloadFile(server.Url("/x"), late);
  EXPECT_FALSE(late->WaitFinished(300ms));
  EXPECT_EQ(late->EventCount(), 0u);
}

TEST(DownloadManager, FinishedDownloadReleasesTheCallbackAndSeveralRunInterleaved) {
  TestHttpServer server([](const TestRequest& request) {
    if (request.target == "/slow") return TestReply{"HTTP/1.1 200 OK\r\n\r\nslow", TestReply::After::kHold};
    return TestHttpServer::Ok(request.target);
  });
  CDownloadManagerImpl manager;
  auto slow = boost::make_shared<RecordingCallback>();
  manager.DownloadFile(server.Url("/slow"), slow);
  ASSERT_TRUE(slow->WaitProgress(2));
  auto fast = Download(manager, server.Url("/fast"));
  EXPECT_EQ(BodyText(*fast), "/fast");
  server.ReleaseHeld();
  ASSERT_TRUE(slow->WaitFinished());
  EXPECT_EQ(BodyText(*slow), "slow");
  // The downloaders go with their last handlers: then only the test holds the callbacks (and the body it
  // was handed).
  EXPECT_TRUE(WaitUntil([&] { return fast.use_count() == 1 && slow.use_count() == 1; }));
  EXPECT_EQ(fast->body.use_count(), 1);
}

}  // namespace
