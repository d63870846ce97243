/*
 * Runs a loopback HTTP server for tests on its own thread, which runs the io_context. The
 * constructor binds port 0 so the system picks a free port, starts the accept loop and a deadline
 * timer, and then starts the thread. Each connection reads up to the blank line that ends the
 * headers, records the parsed request under the mutex, and writes the handler's reply bytes. It
 * then trickles any extra bytes and ends by closing, holding or streaming. Callbacks capture
 * shared_ptrs to the Impl and the Connection, so both live until the last pending handler runs.
 * The held list and the acceptor are used only on the io thread, which is why the destructor and
 * ReleaseHeld post their work there.
 */
#include "updater/tests/test_http_server.h"

#include <algorithm>
#include <sstream>

#include <boost/asio.hpp>

using boost::asio::ip::tcp;
using boost::system::error_code;

// Deriving from enable_shared_from_this lets each async handler capture `self`, keeping io, the
// acceptor and the timers alive until it has run.
struct TestHttpServer::Impl : std::enable_shared_from_this<TestHttpServer::Impl> {
  // Members start in declaration order, so io exists before acceptor and deadline are built on it.
  // Port 0 asks the system for any free port, and the deadline starts counting `lifetime` from
  // here.
  Impl(Handler h, std::chrono::seconds lifetime)
      : handler(std::move(h)),
        acceptor(io, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)),
        deadline(io, lifetime) {}

  // Holds the state of one connection. `input` can hold bytes read past the end of the headers,
  // and `output` must outlive each async_write, because the buffer given to that write points into
  // it.
  struct Connection {
    explicit Connection(boost::asio::io_context& io) : socket(io), timer(io) {}
    tcp::socket socket;
    boost::asio::steady_timer timer;
    boost::asio::streambuf input;
    std::string output;
  };

  // Each accept makes a fresh Connection, starts reading from it and at once waits for the next
  // client. Once CloseAll closes the acceptor, the pending accept fails and the loop ends.
  void Accept() {
    auto self = shared_from_this();
    auto connection = std::make_shared<Connection>(io);
    acceptor.async_accept(connection->socket, [self, connection](error_code ec) {
      if (ec) return;
      self->ReadRequest(connection);
      self->Accept();
    });
  }

  // Only the headers are read, up to the empty line, and any request body is ignored. On a read
  // error nothing is answered, and the connection goes away with its last shared_ptr.
  void ReadRequest(const std::shared_ptr<Connection>& connection) {
    auto self = shared_from_this();
    boost::asio::async_read_until(connection->socket, connection->input, "\r\n\r\n",
                                  [self, connection](error_code ec, std::size_t) {
                                    if (ec) return;
                                    self->Answer(connection);
                                  });
  }

  // Parses the request line into method and target by whitespace, then reads header lines until
  // the empty one. For example, "Range: bytes=0-\r" becomes the pair ("Range", "bytes=0-"), and
  // lines without a colon are skipped.
  void Answer(const std::shared_ptr<Connection>& connection) {
    std::istream in(&connection->input);
    TestRequest request;
    std::string line;
    std::getline(in, line);
    std::istringstream first(line);
    first >> request.method >> request.target;
    // getline drops only the '\n', so the empty line that ends the headers reads as a lone "\r".
    while (std::getline(in, line) && line != "\r") {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::string::size_type colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string value = line.substr(colon + 1);
      // For a value made only of spaces, find_first_not_of returns npos and erase empties the
      // value.
      value.erase(0, value.find_first_not_of(' '));
      request.headers.emplace_back(line.substr(0, colon), value);
    }
    {
      // The test thread reads `requests` through Requests() while this runs on the io thread.
      std::lock_guard<std::mutex> lock(mutex);
      requests.push_back(request);
    }
    // The handler runs on the io thread, not on the test's thread.
    TestReply reply = handler(request);
    // The reply is copied into `output` so the buffer stays valid until the write completes.
    // `reply` is captured by value for the trickle and finish steps.
    connection->output = reply.bytes;
    auto self = shared_from_this();
    boost::asio::async_write(connection->socket, boost::asio::buffer(connection->output),
                             [self, connection, reply](error_code ec, std::size_t) {
                               if (!ec) self->Trickle(connection, reply, 0);
                             });
  }

  // Writes trickle[next], one byte, after each trickleGap, and recurses with next + 1. For
  // example, trickle "ab" with a 100 ms gap waits, writes 'a', waits, writes 'b' and then calls
  // Finish. An empty trickle goes straight to Finish, and a write or timer error ends the
  // connection there.
  void Trickle(const std::shared_ptr<Connection>& connection, const TestReply& reply, std::size_t next) {
    if (next == reply.trickle.size()) return Finish(connection, reply);
    auto self = shared_from_this();
    connection->timer.expires_after(reply.trickleGap);
    connection->timer.async_wait([self, connection, reply, next](error_code ec) {
      if (ec) return;
      connection->output.assign(1, reply.trickle[next]);
      boost::asio::async_write(connection->socket, boost::asio::buffer(connection->output),
                               [self, connection, reply, next](error_code ec, std::size_t) {
                                 if (!ec) self->Trickle(connection, reply, next + 1);
                               });
    });
  }

  // With kClose, the send side is shut down before the close, so the client sees the end of the
  // stream. With kHold, the connection stays open and silent in `held`.
  void Finish(const std::shared_ptr<Connection>& connection, const TestReply& reply) {
    if (reply.after == TestReply::After::kClose) {
      error_code ignored;
      connection->socket.shutdown(tcp::socket::shutdown_send, ignored);
      connection->socket.close(ignored);
    } else if (reply.after == TestReply::After::kHold) {
      held.push_back(connection);
    } else {
      StreamForever(connection, reply.streamLimit);
    }
  }

  // Writes runs of 'x' of at most 16 KiB, subtracting what each write sent. With streamLimit
  // 40000, the writes are 16384, 16384 and 7232 bytes, after which the connection is held. With
  // SIZE_MAX, writing goes on until a write fails.
  void StreamForever(const std::shared_ptr<Connection>& connection, std::size_t left) {
    if (left == 0) return held.push_back(connection);
    connection->output.assign(std::min<std::size_t>(left, 16 * 1024), 'x');
    auto self = shared_from_this();
    boost::asio::async_write(connection->socket, boost::asio::buffer(connection->output),
                             [self, connection, left](error_code ec, std::size_t bytes) {
                               if (!ec) self->StreamForever(connection, left - bytes);
                             });
  }

  // Closing the acceptor makes the pending accept fail, which ends the accept loop, and the cancel
  // keeps the deadline from firing. Only held connections are closed here; others end when io
  // stops.
  void CloseAll() {
    error_code ignored;
    acceptor.close(ignored);
    deadline.cancel();
    for (auto& connection : held) connection->socket.close(ignored);
    held.clear();
  }

  Handler handler;
  boost::asio::io_context io;
  tcp::acceptor acceptor;
  boost::asio::steady_timer deadline;
  std::vector<std::shared_ptr<Connection>> held;
  mutable std::mutex mutex;
  std::vector<TestRequest> requests;
};

// The port is read before the io thread starts. The deadline handler stops io only when the timer
// expires, since a cancel reports an error and leaves io running.
TestHttpServer::TestHttpServer(Handler handler, std::chrono::seconds lifetime)
    : impl_(std::make_shared<Impl>(std::move(handler), lifetime)) {
  port_ = impl_->acceptor.local_endpoint().port();
  impl_->Accept();
  std::shared_ptr<Impl> impl = impl_;
  impl_->deadline.async_wait([impl](error_code ec) {
    if (!ec) impl->io.stop();  // bounded: a forgotten server ends by itself
  });
  // The thread owns its own copy of the Impl pointer for as long as run() lasts.
  thread_ = std::thread([impl] { impl->io.run(); });
}

// CloseAll and stop run on the io thread, since Impl's state is used there. If the deadline has
// already stopped io, run() has returned and the join ends at once.
TestHttpServer::~TestHttpServer() {
  std::shared_ptr<Impl> impl = impl_;
  boost::asio::post(impl->io, [impl] {
    impl->CloseAll();
    impl->io.stop();
  });
  thread_.join();
}

std::string TestHttpServer::Url(const std::string& target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + target;
}

// Returns a copy taken under the lock, so the caller can inspect it while the io thread keeps
// appending.
std::vector<TestRequest> TestHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->requests;
}

// Only posts the work, so the held sockets may still be open when this returns.
void TestHttpServer::ReleaseHeld() {
  std::shared_ptr<Impl> impl = impl_;
  boost::asio::post(impl->io, [impl] {
    error_code ignored;
    for (auto& connection : impl->held) connection->socket.close(ignored);
    impl->held.clear();
  });
}

// Content-Length is the byte count of the body: Ok("abc") gives "Content-Length: 3".
TestReply TestHttpServer::Ok(const std::string& body) {
  TestReply reply;
  reply.bytes = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  return reply;
}

// The reason phrase is always "Status". extraHeaders is placed as is before Content-Length, so
// each header in it must end with "\r\n", as in "Location: /x\r\n".
TestReply TestHttpServer::Status(int status, const std::string& extraHeaders, const std::string& body) {
  TestReply reply;
  reply.bytes = "HTTP/1.1 " + std::to_string(status) + " Status\r\n" + extraHeaders +
                "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  return reply;
}
