// How close a large download through the download manager comes to a plain blocking socket loop that reads
// the same body from the same loopback server in the same process. Prints the median time of each and
// their ratio (loop / manager; 1.0 would mean no overhead at all).
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/make_shared.hpp>

#include "base/unique_any.h"
#include "updater/download_manager_impl.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kBodyBytes = 100 * 1024 * 1024;
constexpr std::size_t kLoopReadBytes = 64 * 1024;
constexpr int kRounds = 7;

struct SocketTraits {
  using Type = SOCKET;
  static Type Invalid() noexcept { return INVALID_SOCKET; }
  static void Close(Type socket) noexcept { ::closesocket(socket); }
};
using UniqueSocket = pravik::UniqueAny<SocketTraits>;

// Answers every request on 127.0.0.1 with the same response, one connection at a time, and closes each
// connection once the response is out.
class LoopbackServer {
 public:
  explicit LoopbackServer(const std::string& body)
      : response_("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body) {
    listener_.reset(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(address);
    if (::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_.get(), 4) != 0 ||
        ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      listener_.reset();
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    stopping_ = true;
    listener_.reset();  // ends the pending accept
    if (thread_.joinable()) thread_.join();
  }

  bool Ok() const { return port_ != 0; }
  unsigned short Port() const { return port_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/body"; }

 private:
  void Serve() {
    while (!stopping_) {
      UniqueSocket connection(::accept(listener_.get(), nullptr, nullptr));
      if (!connection) continue;
      std::string request;
      char piece[1024];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const int got = ::recv(connection.get(), piece, sizeof(piece), 0);
        if (got <= 0) break;
        request.append(piece, static_cast<std::size_t>(got));
      }
      for (std::size_t sent = 0; sent < response_.size();) {
        const int chunk = static_cast<int>(std::min<std::size_t>(response_.size() - sent, 1 << 20));
        const int put = ::send(connection.get(), response_.data() + sent, chunk, 0);
        if (put <= 0) break;
        sent += static_cast<std::size_t>(put);
      }
      ::shutdown(connection.get(), SD_SEND);
    }
  }

  const std::string response_;
  UniqueSocket listener_;
  unsigned short port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// The floor: one blocking GET on a plain socket, the body appended to a vector reserved for it.
std::size_t PlainLoopDownload(unsigned short port) {
  UniqueSocket socket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (::connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return 0;
  const std::string request = "GET /body HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  ::send(socket.get(), request.data(), static_cast<int>(request.size()), 0);

  std::vector<char> body;
  body.reserve(kBodyBytes);
  std::vector<char> buffer(kLoopReadBytes);
  std::string header;
  bool inBody = false;
  for (;;) {
    const int got = ::recv(socket.get(), buffer.data(), static_cast<int>(buffer.size()), 0);
    if (got <= 0) break;
    const char* data = buffer.data();
    std::size_t size = static_cast<std::size_t>(got);
    if (!inBody) {
      header.append(data, size);
      const std::size_t end = header.find("\r\n\r\n");
      if (end == std::string::npos) continue;
      inBody = true;
      body.insert(body.end(), header.begin() + static_cast<std::ptrdiff_t>(end + 4), header.end());
      continue;
    }
    body.insert(body.end(), data, data + size);
  }
  return body.size();
}

class WaitingCallback : public IDownloadCallback {
 public:
  void OnComplete(const boost::shared_ptr<std::vector<char>>& body) override { Finish(body->size()); }
  void OnError(int32_t) override { Finish(0); }
  void OnProgress(int32_t, int32_t) override {}

  std::size_t Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return finished_; });
    return size_;
  }

 private:
  void Finish(std::size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_ = size;
    finished_ = true;
    done_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::size_t size_ = 0;
};

std::size_t ManagerDownload(CDownloadManager& manager, const std::string& url) {
  auto callback = boost::make_shared<WaitingCallback>();
  manager.DownloadFile(url, callback);
  return callback->Wait();
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Milliseconds of one call; false in ok when the call did not return the whole body.
double TimeMillis(const std::function<std::size_t()>& call, bool& ok) {
  const auto start = Clock::now();
  ok &= call() == kBodyBytes;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
  WSADATA wsa;
  if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 1;
  std::string body(kBodyBytes, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 131 >> 3);
  LoopbackServer server(body);
  if (!server.Ok()) return 1;

  CDownloadManagerImpl manager;
  bool ok = true;
  ManagerDownload(manager, server.Url());  // the worker thread and the first connection
  // Rounds alternate, so that both ways meet the same state of the machine.
  std::vector<double> loopTimes, managerTimes;
  for (int round = 0; round < kRounds; ++round) {
    loopTimes.push_back(TimeMillis([&] { return PlainLoopDownload(server.Port()); }, ok));
    managerTimes.push_back(TimeMillis([&] { return ManagerDownload(manager, server.Url()); }, ok));
  }
  const double loop = Median(loopTimes);
  const double managed = Median(managerTimes);
  manager.Stop();
  if (!ok) {
    std::printf("a download did not return the whole body\n");
    return 1;
  }
  const double megabytes = kBodyBytes / (1024.0 * 1024.0);
  std::printf("%-24s %10s %10s\n", "100 MB body", "ms", "MB/s");
  std::printf("%-24s %10.1f %10.1f\n", "plain socket loop", loop, megabytes / loop * 1000);
  std::printf("%-24s %10.1f %10.1f\n", "download manager", managed, megabytes / managed * 1000);
  std::printf("ratio (loop / manager): %.2f\n", loop / managed);
  ::WSACleanup();
  return 0;
}
