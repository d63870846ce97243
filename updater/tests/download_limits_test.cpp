#include "updater/download_manager_impl.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "updater/tests/download_test_support.h"
#include "updater/tests/test_http_server.h"

namespace {

using namespace std::chrono_literals;
using namespace pravik_test;

TEST(DownloadManagerLimits, EachDownloadHasItsOwnSizeLimit) {
  TestHttpServer server([](const TestRequest& request) {
    if (request.target == "/announced") return TestHttpServer::Ok(Pattern(70000));
    return TestReply{"HTTP/1.1 200 OK\r\n\r\n", TestReply::After::kStreamForever};
  });
  DownloadLimits small;
  small.maxBodyBytes = 64 * 1024;
  CDownloadManagerImpl manager;

  // An announced length past the limit fails right after the header, before any progress; one without a
  // length as soon as the body passes the limit.
  auto announced = Download(manager, server.Url("/announced"), small);
  EXPECT_EQ(announced->errors, std::vector<int32_t>{2});
  EXPECT_TRUE(announced->progress.empty());
  auto endless = Download(manager, server.Url("/endless"), small);
  EXPECT_EQ(endless->errors, std::vector<int32_t>{2});
  ASSERT_FALSE(endless->progress.empty());
  EXPECT_LE(endless->progress.back().first, 64 * 1024);

  // The same manager's next download keeps the default limit.
  auto whole = Download(manager, server.Url("/announced"));
  EXPECT_TRUE(whole->errors.empty());
  EXPECT_EQ(BodyText(*whole), Pattern(70000));
}

TEST(DownloadManagerLimits, FramingBeyondTheBodyIsHeldToABound) {
  // Chunk framing counts toward no body limit: a fair chunk extension or trailer is taken, one far larger
  // fails the download as soon as the buffer it waits in is full.
  const std::string fair(8 * 1024, 'x');
  const std::string huge(1024 * 1024, 'x');
  const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  const struct {
    const char* target;
    std::string reply;
    int32_t error;  // 0: completes with "hello"
  } cases[] = {
      {"/fair-extension", head + "5;" + fair + "\r\nhello\r\n0\r\n\r\n", 0},
      {"/fair-trailer", head + "5\r\nhello\r\n0\r\nX-Pad: " + fair + "\r\n\r\n", 0},
      {"/huge-extension", head + "5;" + huge + "\r\nhello\r\n0\r\n\r\n", 2},
      {"/huge-trailer", head + "5\r\nhello\r\n0\r\nX-Pad: " + huge + "\r\n\r\n", 2},
  };
  TestHttpServer server([&](const TestRequest& request) {
    for (const auto& c : cases) {
      if (request.target == c.target) return TestReply{c.reply};
    }
    return TestHttpServer::Status(404);
  });
  CDownloadManagerImpl manager;
  for (const auto& c : cases) {
    auto callback = Download(manager, server.Url(c.target));
    if (c.error == 0) {
      EXPECT_TRUE(callback->errors.empty()) << c.target;
      EXPECT_EQ(BodyText(*callback), "hello") << c.target;
    } else {
      EXPECT_EQ(callback->errors, std::vector<int32_t>{c.error}) << c.target;
      EXPECT_EQ(callback->completions, 0) << c.target;
    }
  }
}

TEST(DownloadManagerLimits, OpenTimeLimitCoversTheHeaderOnly) {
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

TEST(DownloadManagerLimits, BodyThatStallsFailsAfterTheIdleLimitAndOneThatFlowsIsNeverCut) {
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

TEST(DownloadManagerLimits, TotalTimeLimitCutsOnlyTheDownloadsThatAskForIt) {
  const std::string body = Pattern(15);
  TestHttpServer server([&](const TestRequest& request) {
    if (request.target == "/stall-header") return TestReply{"", TestReply::After::kHold};
    // One byte every 100 ms: never idle for long, 1.5 s in all.
    return TestReply{"HTTP/1.1 200 OK\r\nContent-Length: 15\r\n\r\n", TestReply::After::kHold, body, 100ms};
  });
  constexpr std::chrono::milliseconds kShortTotalLimit = 500ms;
  DownloadSettings settings;
  settings.totalTimeLimit = kShortTotalLimit;
  CDownloadManagerImpl manager(settings);
  DownloadLimits timed;
  timed.totalTimeLimited = true;
  const struct {
    const char* target;
    bool timed;
    int32_t error;  // 0: completes
  } cases[] = {
      {"/trickle", true, 2},       // cut in the body, which never stalls long enough for the idle limit
      {"/stall-header", true, 3},  // cut in the open, long before the open limit
      {"/trickle", false, 0},      // a package's body is never cut while it flows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.target) + (c.timed ? " timed" : ""));
    const auto start = std::chrono::steady_clock::now();
    auto callback = Download(manager, server.Url(c.target), c.timed ? timed : DownloadLimits());
    if (c.error == 0) {
      EXPECT_TRUE(callback->errors.empty());
      EXPECT_EQ(BodyText(*callback), body);
    } else {
      EXPECT_GE(std::chrono::steady_clock::now() - start, kShortTotalLimit);
      EXPECT_EQ(callback->errors, std::vector<int32_t>{c.error});
      EXPECT_EQ(callback->completions, 0);
    }
  }
}

TEST(DownloadManagerLimits, NameLookupIsHeldToTheOpenLimit) {
  // A lookup that has not answered when the open limit passes (here it never does).
  std::mutex mutex;
  std::vector<HostLookupDone> unanswered;
  DownloadSettings settings = ShortOpenLimit();
  settings.hostLookup = [&](const std::string& host, const std::string&, const HostLookupDone& done) {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(host, "updates.example");
    unanswered.push_back(done);
  };
  CDownloadManagerImpl manager(settings);
  const auto start = std::chrono::steady_clock::now();
  auto callback = Download(manager, "http://updates.example/next.xml");
  EXPECT_GE(std::chrono::steady_clock::now() - start, kShortOpenLimit);
  EXPECT_EQ(callback->errors, std::vector<int32_t>{3});
  EXPECT_TRUE(callback->progress.empty());
  manager.Stop();
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(unanswered.size(), 1u);
  unanswered.clear();  // the held handlers go before the manager's I/O service
}

TEST(DownloadManagerLimits, OpenFinishedWhileTheWorkerWasBusyIsNotCutByItsTimeLimit) {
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

TEST(DownloadManagerLimits, DefaultLimits) {
  EXPECT_EQ(DownloadSettings().openTimeLimit, std::chrono::seconds(20));
  EXPECT_EQ(DownloadSettings().bodyIdleLimit, std::chrono::seconds(60));
  EXPECT_EQ(DownloadSettings().totalTimeLimit, std::chrono::minutes(2));
  EXPECT_EQ(DownloadLimits().maxBodyBytes, INT32_MAX);
  EXPECT_FALSE(DownloadLimits().totalTimeLimited);
}

}  // namespace
