// How close a download through the download manager comes to a plain blocking socket loop that reads the
// same response from the same loopback server in the same process, for a large body and for a body in tiny
// chunks. Prints the median time of each and their ratio (loop / manager; 1.0 would mean no overhead at
// all). The rates are of the response's bytes after its header, the same bytes for both.
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <charconv>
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

constexpr std::size_t kLoopReadBytes = 64 * 1024;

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
  explicit LoopbackServer(const std::string& response) : response_(response) {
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

// The floor: one blocking GET on a plain socket, what follows the header appended to a vector reserved
// for it. Returns the number of those bytes.
std::size_t PlainLoopDownload(unsigned short port, std::size_t expected) {
  UniqueSocket socket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (::connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return 0;
  const std::string request = "GET /body HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  ::send(socket.get(), request.data(), static_cast<int>(request.size()), 0);

  std::vector<char> body;
  body.reserve(expected);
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

// Milliseconds of one call; false in ok when the call did not return the expected size.
double TimeMillis(const std::function<std::size_t()>& call, std::size_t expected, bool& ok) {
  const auto start = Clock::now();
  ok &= call() == expected;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string Body(std::size_t size) {
  std::string body(size, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 131 >> 3);
  return body;
}

struct BenchCase {
  const char* name;
  std::string response;
  std::size_t bodyBytes;  // as the download manager hands it over
  std::size_t wireBytes;  // after the header, as the plain loop reads them
  int rounds;
};

BenchCase WithLength(const char* name, const std::string& body, int rounds) {
  const std::string header = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  return {name, header + body, body.size(), body.size(), rounds};
}

BenchCase InChunks(const char* name, const std::string& body, std::size_t chunkBytes, int rounds) {
  std::string framed;
  for (std::size_t at = 0; at < body.size(); at += chunkBytes) {
    const std::size_t size = std::min(chunkBytes, body.size() - at);
    char hex[16];
    framed.append(hex, std::to_chars(hex, hex + sizeof(hex), size, 16).ptr).append("\r\n");
    framed.append(body, at, size).append("\r\n");
  }
  framed.append("0\r\n\r\n");
  return {name, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + framed, body.size(), framed.size(),
          rounds};
}

// Runs one case and prints its lines; false when a download did not return the whole body.
bool Run(const BenchCase& bench) {
  LoopbackServer server(bench.response);
  if (!server.Ok()) return false;
  CDownloadManagerImpl manager;
  bool ok = true;
  ManagerDownload(manager, server.Url());  // the worker thread and the first connection
  // Rounds alternate, so that both ways meet the same state of the machine.
  std::vector<double> loopTimes, managerTimes;
  for (int round = 0; round < bench.rounds; ++round) {
    loopTimes.push_back(
        TimeMillis([&] { return PlainLoopDownload(server.Port(), bench.wireBytes); }, bench.wireBytes, ok));
    managerTimes.push_back(
        TimeMillis([&] { return ManagerDownload(manager, server.Url()); }, bench.bodyBytes, ok));
  }
  manager.Stop();
  if (!ok) {
    std::printf("%s: a download did not return the whole body\n", bench.name);
    return false;
  }
  const double loop = Median(loopTimes);
  const double managed = Median(managerTimes);
  const double megabytes = bench.wireBytes / (1024.0 * 1024.0);
  std::printf("%-32s %10s %10s\n", bench.name, "ms", "MB/s");
  std::printf("%-32s %10.1f %10.1f\n", "plain socket loop", loop, megabytes / loop * 1000);
  std::printf("%-32s %10.1f %10.1f\n", "download manager", managed, megabytes / managed * 1000);
  std::printf("ratio (loop / manager): %.3g\n\n", loop / managed);
  return true;
}

}  // namespace

int main() {
  WSADATA wsa;
  if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 1;
  const bool ok = Run(WithLength("100 MB body", Body(100 * 1024 * 1024), 7)) &&
                  Run(InChunks("4 MiB body in 7-byte chunks", Body(4 * 1024 * 1024), 7, 5));
  ::WSACleanup();
  return ok ? 0 : 1;
}
