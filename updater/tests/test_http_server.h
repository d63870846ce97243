// A small HTTP server for the download tests: listens on 127.0.0.1 on a free port, answers each request
// from a handler on its own thread, and stops by itself after a bounded lifetime (or when destroyed).
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TestRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
};

struct TestReply {
  enum class After {
    kClose,          // close the connection once the bytes are written
    kHold,           // keep it open, silent, until ReleaseHeld or the server stops
    kStreamForever,  // keep writing 'x' bytes until the client goes away (or up to streamLimit)
  };
  std::string bytes;  // written exactly as they stand (status line, headers, body)
  After after = After::kClose;
  // Written after `bytes`, one byte at a time, trickleGap apart; `after` applies once they are out.
  std::string trickle{};
  std::chrono::milliseconds trickleGap{0};
  // kStreamForever holds the connection, silent, once this many body bytes are out: a test of a client
  // that keeps what it reads must not take all of the machine's memory when that client is at fault.
  std::size_t streamLimit = SIZE_MAX;
};

class TestHttpServer {
 public:
  typedef std::function<TestReply(const TestRequest&)> Handler;

  explicit TestHttpServer(Handler handler, std::chrono::seconds lifetime = std::chrono::seconds(45));
  ~TestHttpServer();

  std::string Url(const std::string& target) const;  // "http://127.0.0.1:<port>" + target
  unsigned short Port() const { return port_; }
  std::vector<TestRequest> Requests() const;
  // Closes every held connection.
  void ReleaseHeld();

  // Reply helpers.
  static TestReply Ok(const std::string& body);  // 200 with Content-Length
  static TestReply Status(int status, const std::string& extraHeaders = "", const std::string& body = "");

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
  unsigned short port_ = 0;
  std::thread thread_;
};
