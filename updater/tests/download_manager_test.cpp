/*
 * Runs CDownloadManagerImpl end to end against a loopback TestHttpServer whose handler picks each
 * reply from the request target. Most tests go through Download, which starts a request and blocks
 * until the RecordingCallback sees OnComplete or OnError. They then check the recorded progress
 * pairs, error codes, completion count and body, and sometimes the requests the server logged.
 * ExpectProgressOf holds the shared rule for progress reports, where a total of 0 marks a body
 * sent without a Content-Length. Several tests reuse one manager across cases, so each case also
 * shows that the worker still serves requests after the one before.
 */
#include "updater/download_manager_impl.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "testsupport/wait_until.h"
#include "updater/engine_callbacks.h"
#include "updater/tests/download_test_support.h"
#include "updater/tests/test_http_server.h"

namespace {

using namespace std::chrono_literals;
using namespace pravik_test;

// Checks the progress rule: (0, total) first, then one report per read with a running count, the first
// read at most 1024 bytes and later ones at most 64 KB, ending at the body's size.
void ExpectProgressOf(const RecordingCallback& callback, int32_t size, int32_t total) {
  // ASSERT rather than EXPECT: in a void helper it returns at once, so front() is never called on
  // an empty vector.
  ASSERT_FALSE(callback.progress.empty());
  EXPECT_EQ(callback.progress.front(), std::make_pair(0, total));
  int32_t previous = 0;
  // Starts at 1 because entry 0 is the (0, total) report made before any body byte, which makes i
  // == 1 the first read.
  for (std::size_t i = 1; i < callback.progress.size(); ++i) {
    int32_t step = callback.progress[i].first - previous;
    EXPECT_GT(step, 0) << "report " << i;
    EXPECT_LE(step, i == 1 ? 1024 : 64 * 1024) << "report " << i;
    EXPECT_EQ(callback.progress[i].second, total);
    previous = callback.progress[i].first;
  }
  // When only the initial report came, previous stays 0, so an empty body passes with size 0.
  EXPECT_EQ(previous, size);
}

// The reply carries Content-Length 5000, so every report has 5000 as its total. With the first
// read capped at 1024 bytes and later ones at 65536, the body needs at least two read reports
// after the header report.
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
  // 6 MiB plus 17 bytes means more than 96 reads under the 64 KB cap, and the last read is a short
  // one.
  const std::string body = Pattern(6 * 1024 * 1024 + 17);
  TestHttpServer server([&](const TestRequest&) { return TestHttpServer::Ok(body); });
  CDownloadManagerImpl manager;
  auto start = std::chrono::steady_clock::now();
  auto callback = Download(manager, server.Url("/big"));
  // The timer covers the whole Download call, including its wait for OnComplete.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(callback->completions, 1);
  ExpectProgressOf(*callback, static_cast<int32_t>(body.size()), static_cast<int32_t>(body.size()));
  // Comparing with == inside EXPECT_TRUE makes a mismatch print only false, not two 6 MiB strings.
  EXPECT_TRUE(BodyText(*callback) == body);
  // Reads take more than a few kilobytes at a time when that much has arrived.
  int32_t largestRead = 0;
  // The difference of consecutive received counts is the size of each read. Entry 0 is the header
  // report, with 0 received.
  for (std::size_t i = 1; i < callback->progress.size(); ++i)
    largestRead = std::max(largestRead, callback->progress[i].first - callback->progress[i - 1].first);
  EXPECT_GT(largestRead, 4096);
}

// The query string must reach the server untouched in the target. The sorted header names must be
// exactly Host and User-Agent, so any extra request header fails the test.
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
    // Total 0: none of these replies states a length, so the reports carry 0 as total while
    // received still ends at the body size.
    ExpectProgressOf(*callback, static_cast<int32_t>(c.body.size()), 0);
  }
}

TEST(DownloadManager, ChunkedDescriptionArrivesWholeWithAReportPerReadNotPerChunk) {
  const std::string body = Pattern(40000);
  std::string tiny = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Each body byte becomes its own one-byte chunk, 40000 chunks in all, each with five bytes of
  // framing around it.
  for (char c : body) tiny.append("1\r\n").append(1, c).append("\r\n");
  tiny.append("0\r\n\r\n");
  struct Case {
    const char* target;
    TestReply reply;
    std::string body;
    std::size_t mostReports;  // progress comes once per read, not once per chunk
  };
  // For the one-byte chunks mostReports is 40000 / 100 = 400, so reads must average at least 100
  // body bytes, where a report per chunk would give 40001. The trickled case allows 12: its 11
  // body bytes at one byte per read, plus the initial report.
  const Case cases[] = {
      {"/one-byte-chunks", {tiny}, body, body.size() / 100},
      // Every step of the framing split across reads: size line, extension, chunk data, trailer.
      {"/trickled",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", TestReply::After::kClose,
        "5;ext=1\r\nhello\r\n6\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n", 0ms},
       "hello world",
       12},
  };
  TestHttpServer server([&](const TestRequest& request) {
    for (const Case& c : cases) {
      if (request.target == c.target) return c.reply;
    }
    return TestHttpServer::Status(404);
  });
  CDownloadManagerImpl manager;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // These cases use the description limits from CDownloadUpdateXmlCallback, not the default
    // limits the other tests pass.
    auto callback = Download(manager, server.Url(c.target), CDownloadUpdateXmlCallback::Limits());
    EXPECT_TRUE(callback->errors.empty());
    EXPECT_TRUE(BodyText(*callback) == c.body);
    ExpectProgressOf(*callback, static_cast<int32_t>(c.body.size()), 0);
    EXPECT_LE(callback->progress.size(), c.mostReports);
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
      // Odd counts send an absolute URL built through serverPtr and even ones send only a path.
      // serverPtr is set right after construction, before any download starts.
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
  // /r2 takes three requests (/r2, /r1, /r0) and succeeds, and /r5 takes six. /r6 fails after six
  // requests, so the sixth Location is refused without being fetched, and /loop stops at the same
  // count. Responses 303 and 307, a missing Location and an https target each fail after the first
  // request.
  const Case cases[] = {
      {"/r2", 0, 3},          {"/r5", 0, 6},       {"/r6", 3, 6},        {"/loop", 3, 6},
      {"/no-location", 3, 1}, {"/to-https", 3, 1}, {"/see-other", 3, 1}, {"/temporary", 3, 1},
  };
  CDownloadManagerImpl manager;
  // The server log grows across cases on the shared server, so only the difference from before
  // counts this case's requests.
  std::size_t before = 0;
  for (const Case& c : cases) {
    auto callback = Download(manager, server.Url(c.target));
    if (c.error == 0) {
      EXPECT_TRUE(callback->errors.empty()) << c.target;
      EXPECT_EQ(callback->completions, 1) << c.target;
      EXPECT_EQ(BodyText(*callback), "final body") << c.target;
    } else {
      EXPECT_EQ(callback->errors, std::vector<int32_t>{c.error}) << c.target;
      // Failed cases must report no progress at all, so a redirect response never yields a (0,
      // total) report.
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
    // Any target not matched above, /no-header included, gets a connection closed with no bytes
    // sent.
    return TestReply{"", TestReply::After::kClose};  // closes without a header
  });
  std::string closedPort = "http://127.0.0.1:1/x";
  struct Case {
    std::string url;
    int32_t error;
  };
  // URLs that cannot be parsed, port 99999 among them, expect 1. Parseable URLs that cannot be
  // fetched expect 3: a wrong scheme, a refused connection, a non-2xx status, a negative or
  // 23-digit length, or an unreadable header. Lengths of 3000000000 and 2147483648 expect 2, the
  // latter being one past the int32 maximum that progress reports carry.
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
    // Every one of these ends before the header report, so no progress is recorded.
    EXPECT_TRUE(callback->progress.empty()) << c.url;
    EXPECT_EQ(callback->completions, 0) << c.url;
  }
}

// A Content-Length body cut short at 3000 of 5000 bytes and a chunked body whose next size line is
// not hex both expect OnError(2) and no OnComplete.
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

TEST(DownloadManager, CallbackThatThrowsEndsItsDownloadWithOnError) {
  const std::string body = Pattern(5000);
  TestHttpServer server([&](const TestRequest&) { return TestHttpServer::Ok(body); });
  // Throws from the progress report numbered throwAt (1: the one after the header), or from OnComplete
  // when throwAt is 0, as a callback does when memory runs out.
  struct ThrowingCallback : RecordingCallback {
    explicit ThrowingCallback(std::size_t at) : throwAt(at) {}
    void OnProgress(int32_t received, int32_t total) override {
      RecordingCallback::OnProgress(received, total);
      // reports counts every OnProgress call, including the (0, total) one. So throwAt 1 throws at
      // the header report and throwAt 2 at the first read report.
      if (++reports == throwAt) throw std::runtime_error("progress");
    }
    void OnComplete(const boost::shared_ptr<std::vector<char>>&) override {
      ++completeCalls;
      // The throw here is reached only when throwAt is 0, because reports starts counting at 1 and
      // so 0 never matches.
      throw std::bad_alloc();
    }
    const std::size_t throwAt;
    std::size_t reports = 0;
    std::atomic<int> completeCalls{0};
  };
  CDownloadManagerImpl manager;
  for (const std::size_t throwAt : {1u, 2u, 0u}) {
    SCOPED_TRACE(throwAt);
    auto callback = boost::make_shared<ThrowingCallback>(throwAt);
    manager.DownloadFile(server.Url("/x"), callback);
    ASSERT_TRUE(callback->WaitFinished());
    // Each variant ends in a single OnError(2), including the one where OnComplete itself threw.
    EXPECT_EQ(callback->errors, std::vector<int32_t>{2});
    EXPECT_EQ(callback->completeCalls, throwAt == 0 ? 1 : 0);
    if (throwAt != 0) {
      // Progress stops at the report that threw: one entry for throwAt 1, two for throwAt 2.
      EXPECT_EQ(callback->progress.size(), throwAt);
    }
  }
  // The worker goes on with the next download.
  auto next = Download(manager, server.Url("/x"));
  EXPECT_EQ(BodyText(*next), body);
}

TEST(DownloadManager, StopDuringAReadDropsEveryLaterCallback) {
  TestHttpServer server([](const TestRequest&) {
    // Sends 10 of the promised 100 body bytes, then holds the connection until ReleaseHeld, so the
    // download is mid-body when Stop runs.
    return TestReply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + Pattern(10), TestReply::After::kHold};
  });
  CDownloadManagerImpl manager;
  auto callback = boost::make_shared<RecordingCallback>();
  manager.DownloadFile(server.Url("/x"), callback);
  ASSERT_TRUE(callback->WaitProgress(2));
  manager.Stop();
  std::size_t events = callback->EventCount();
  server.ReleaseHeld();
  // After release the remaining bytes may arrive, yet no event may follow within 500 ms.
  EXPECT_FALSE(callback->WaitFinished(500ms));
  EXPECT_EQ(callback->EventCount(), events);

  // After Stop no worker runs a new request: it fails at once.
  auto late = boost::make_shared<RecordingCallback>();
  manager.DownloadFile(server.Url("/x"), late);
  // Checked right after DownloadFile returns with no wait, so after Stop the OnError(1) comes
  // inside the call itself.
  EXPECT_EQ(late->errors, std::vector<int32_t>{1});
  EXPECT_EQ(late->EventCount(), 1u);
}

TEST(DownloadManager, FinishedDownloadReleasesTheCallbackAndSeveralRunInterleaved) {
  TestHttpServer server([](const TestRequest& request) {
    if (request.target == "/slow") return TestReply{"HTTP/1.1 200 OK\r\n\r\nslow", TestReply::After::kHold};
    return TestHttpServer::Ok(request.target);
  });
  CDownloadManagerImpl manager;
  auto slow = boost::make_shared<RecordingCallback>();
  manager.DownloadFile(server.Url("/slow"), slow);
  // slow is held open after its first body read while fast runs to completion, so downloads
  // proceed side by side rather than one after another.
  ASSERT_TRUE(slow->WaitProgress(2));
  auto fast = Download(manager, server.Url("/fast"));
  EXPECT_EQ(BodyText(*fast), "/fast");
  server.ReleaseHeld();
  ASSERT_TRUE(slow->WaitFinished());
  EXPECT_EQ(BodyText(*slow), "slow");
  // The downloaders go with their last handlers: then only the test holds the callbacks (and the body it
  // was handed).
  EXPECT_TRUE(WaitUntil([&] { return fast.use_count() == 1 && slow.use_count() == 1; }));
  // No copy of the shared body pointer stays with the manager; only the recorded body holds it.
  EXPECT_EQ(fast->body.use_count(), 1);
}

}  // namespace
