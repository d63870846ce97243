// What a download holds beyond its body, seen from outside: the peak working set of this process. The test
// has a program of its own, so that no other test's memory moves the figure.
#include <windows.h>

#include <psapi.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "updater/download_manager_impl.h"
#include "updater/engine_callbacks.h"
#include "updater/tests/download_test_support.h"
#include "updater/tests/test_http_server.h"

namespace {

using namespace std::chrono_literals;
using namespace pravik_test;

constexpr std::size_t kMiB = 1024 * 1024;

std::size_t PeakWorkingSet() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters))) return 0;
  return counters.PeakWorkingSetSize;
}

TEST(DownloadMemory, ChunkFramingThatNeverEndsFailsTheDownloadWithinABoundedBuffer) {
  // Framing that never ends, written as 'x' bytes that the parser cannot refuse before the line ends: an
  // extension on a chunk-size line, and a trailer field's value after a first chunk. The server stops
  // after kStreamed bytes, well past the bound the test holds the download to.
  constexpr std::size_t kStreamed = 96 * kMiB;
  const struct {
    const char* target;
    const char* head;
  } shapes[] = {
      {"/size-line", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;"},
      {"/trailer", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\nX-Pad: "},
  };
  TestHttpServer server([&](const TestRequest& request) {
    for (const auto& shape : shapes) {
      if (request.target != shape.target) continue;
      TestReply reply{shape.head, TestReply::After::kStreamForever};
      reply.streamLimit = kStreamed;
      return reply;
    }
    return TestHttpServer::Ok("warm");
  });
  // Were the bound missing, the download would end at the idle limit once the server stops: short here,
  // so that such a fault shows in the memory figure, not in a minute's wait.
  DownloadSettings settings;
  settings.bodyIdleLimit = 5s;
  CDownloadManagerImpl manager(settings);
  // The worker thread and a first connection come before the baseline.
  ASSERT_EQ(BodyText(*Download(manager, server.Url("/warm"))), "warm");

  const std::size_t baseline = PeakWorkingSet();
  ASSERT_NE(baseline, 0u);
  const struct {
    const char* name;
    DownloadLimits limits;
  } kinds[] = {{"description", CDownloadUpdateXmlCallback::Limits()}, {"package", DownloadLimits()}};
  for (const auto& kind : kinds) {
    for (const auto& shape : shapes) {
      SCOPED_TRACE(std::string(kind.name) + " " + shape.target);
      auto callback = Download(manager, server.Url(shape.target), kind.limits);
      EXPECT_EQ(callback->errors, std::vector<int32_t>{kDownloadReadFailed});
      EXPECT_EQ(callback->completions, 0);
    }
  }
  const std::size_t grown = PeakWorkingSet() - baseline;
  EXPECT_LT(grown, 32 * kMiB) << "peak working set grew by " << grown / kMiB << " MiB";
}

}  // namespace
