/*
 * Runs one GET at a time on a shared State. AsyncOpen resets the per-open fields and calls
 * Request, which chains resolve, connect, write and header read. OnHeader either starts Request
 * again for a redirect, or records the length and marks the stream opened. AsyncReadSome then has
 * the parser decode the body straight into the caller's memory. Every handler holds a shared_ptr
 * to State, so State outlives the CHttpStream while work is pending. After Close, any completion
 * still queued as a success is reported as operation_aborted.
 */
#include "updater/http_stream.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/optional.hpp>

namespace http = boost::beast::http;
using boost::asio::ip::tcp;
using boost::system::error_code;

namespace {

// Response headers larger than this are refused; the default of the parser is too tight for real servers.
constexpr std::uint32_t kHeaderLimit = 64 * 1024;
// Initial capacity of the read buffer that the parser fills from the socket.
constexpr std::size_t kSocketReadSize = 64 * 1024;

// Brackets an IPv6 literal and leaves out port 80: host "::1" with port "8080" gives "[::1]:8080",
// and host "h" with port "80" gives "h".
std::string HostField(const HttpUrl& url) {
  std::string host = url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
  return url.port == "80" ? host : host + ":" + url.port;
}

}  // namespace

// Shared with every pending handler, so that a handler never outlives what it touches.
struct CHttpStream::State : std::enable_shared_from_this<CHttpStream::State> {
  explicit State(boost::asio::io_context& io) : io(io), resolver(io), socket(io) {
    // The parser reads from the socket as much as the buffer's free capacity allows (512 bytes at least);
    // room for several body reads keeps the number of socket reads and progress reports low.
    buffer.reserve(kSocketReadSize);
  }

  // Posting the handler keeps it from running inside the call that started the open, as with a
  // non-http scheme.
  void Complete(OpenHandler handler, error_code ec) {
    boost::asio::post(io, [handler, ec] { handler(ec); });
  }

  void Request(const HttpUrl& target, OpenHandler handler);
  void OnHeader(OpenHandler handler);
  void ReadBody(char* data, std::size_t size, ReadHandler handler);

  boost::asio::io_context& io;
  tcp::resolver resolver;
  tcp::socket socket;
  boost::beast::flat_buffer buffer;
  http::request<http::empty_body> request;
  boost::optional<http::response_parser<http::buffer_body>> parser;
  std::vector<std::pair<std::string, std::string>> options;
  HttpUrl url;
  int redirects = 0;
  bool closed = false;
  bool opened = false;
  int64_t contentLength = -1;
};

// Closing the socket and dropping buffered bytes matters on a redirect, because the previous
// response's connection and unread bytes must not feed the next one.
void CHttpStream::State::Request(const HttpUrl& target, OpenHandler handler) {
  if (target.scheme != "http") return Complete(handler, boost::asio::error::operation_not_supported);
  url = target;
  error_code ignored;
  socket.close(ignored);
  buffer.consume(buffer.size());
  auto self = shared_from_this();
  resolver.async_resolve(
      url.host, url.port, [self, handler](error_code ec, tcp::resolver::results_type hosts) {
        // A completion may already be queued as a success when Close runs; the closed flag turns
        // it into an abort.
        if (!ec && self->closed) ec = boost::asio::error::operation_aborted;
        if (ec) return handler(ec);
        boost::asio::async_connect(self->socket, hosts, [self, handler](error_code ec, const tcp::endpoint&) {
          if (!ec && self->closed) ec = boost::asio::error::operation_aborted;
          if (ec) return handler(ec);
          // The request is rebuilt from scratch (version 11 is HTTP/1.1), so fields from an
          // earlier hop do not carry over.
          self->request = http::request<http::empty_body>(http::verb::get, self->url.target, 11);
          self->request.set(http::field::host, HostField(self->url));
          for (const auto& option : self->options) self->request.set(option.first, option.second);
          http::async_write(self->socket, self->request, [self, handler](error_code ec, std::size_t) {
            if (!ec && self->closed) ec = boost::asio::error::operation_aborted;
            if (ec) return handler(ec);
            // A parser handles one message only, so each response gets a fresh one.
            self->parser.emplace();
            self->parser->header_limit(kHeaderLimit);
            self->parser->body_limit(boost::none);  // the caller limits what it keeps
            http::async_read_header(self->socket, self->buffer, *self->parser,
                                    [self, handler](error_code ec, std::size_t) {
                                      if (!ec && self->closed) ec = boost::asio::error::operation_aborted;
                                      if (ec) return handler(ec);
                                      self->OnHeader(handler);
                                    });
          });
        });
      });
}

void CHttpStream::State::OnHeader(OpenHandler handler) {
  const auto& response = parser->get();
  unsigned status = response.result_int();
  // Only 301 and 302 are followed; other statuses apart from 200 and 206 fail as protocol_error.
  if (status == 301 || status == 302) {
    auto location = response.find(http::field::location);
    // The counter rises before the check: with kMaxRedirects 5, the sixth redirect in a row fails.
    if (location == response.end() || ++redirects > kMaxRedirects) {
      return handler(make_error_code(boost::system::errc::protocol_error));
    }
    HttpUrl next;
    try {
      next = url.Resolve(std::string(location->value()));
    } catch (const std::exception&) {
      return handler(make_error_code(boost::system::errc::protocol_error));
    }
    parser.reset();
    return Request(next, handler);
  }
  if (status != 200 && status != 206) return handler(make_error_code(boost::system::errc::protocol_error));
  boost::optional<std::uint64_t> length = parser->content_length();
  // A missing length gives -1, and a length above INT64_MAX is clamped to INT64_MAX.
  contentLength = !length                                           ? -1
                  : *length > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX
                                                                    : static_cast<int64_t>(*length);
  opened = true;
  handler(error_code());
}

void CHttpStream::State::ReadBody(char* data, std::size_t size, ReadHandler handler) {
  auto self = shared_from_this();
  // buffer_body writes body bytes directly into data and counts size down. With size 4096 and 1000
  // left, 3096 bytes arrived.
  parser->get().body().data = data;
  parser->get().body().size = size;
  http::async_read_some(socket, buffer, *parser, [self, data, size, handler](error_code ec, std::size_t) {
    std::size_t got = size - self->parser->get().body().size;
    // need_buffer only means the caller's buffer is full, which is a normal end of this read.
    if (ec == http::error::need_buffer) ec = error_code();
    if (!ec && self->closed) ec = boost::asio::error::operation_aborted;
    if (!ec && got == 0) {
      // A chunk header or trailer gave no body bytes yet: read on, or report the end.
      if (self->parser->is_done()) return handler(boost::asio::error::eof, 0);
      return self->ReadBody(data, size, handler);
    }
    handler(ec, got);
  });
}

CHttpStream::CHttpStream(boost::asio::io_context& io) : state_(std::make_shared<State>(io)) {}

// Closing makes pending handlers finish with errors; State stays alive through their own
// references.
CHttpStream::~CHttpStream() {
  error_code ignored;
  Close(ignored);
}

void CHttpStream::SetRequestOptions(const std::vector<std::pair<std::string, std::string>>& options) {
  state_->options = options;
}

void CHttpStream::AsyncOpen(const HttpUrl& url, OpenHandler handler) {
  state_->redirects = 0;
  state_->opened = false;
  state_->contentLength = -1;
  state_->Request(url, std::move(handler));
}

int64_t CHttpStream::ContentLength() const { return state_->contentLength; }

void CHttpStream::AsyncReadSome(char* buffer, std::size_t size, ReadHandler handler) {
  // Posting keeps the handler from running inside AsyncReadSome itself.
  if (state_->closed || !state_->opened) {
    boost::asio::post(state_->io, [handler] { handler(boost::asio::error::not_connected, 0); });
  } else if (state_->parser->is_done()) {
    boost::asio::post(state_->io, [handler] { handler(boost::asio::error::eof, 0); });
  } else {
    state_->ReadBody(buffer, size, std::move(handler));
  }
}

void CHttpStream::Close(error_code& ec) {
  // Set before cancelling, so that handlers already queued as successes report an abort.
  state_->closed = true;
  state_->resolver.cancel();
  state_->socket.close(ec);
}
