#include "updater/download_manager_impl.h"

#include <exception>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/make_shared.hpp>
#include <boost/optional.hpp>

#include "updater/http_url.h"

namespace beast = boost::beast;
namespace http = beast::http;
using boost::asio::ip::tcp;
using boost::system::error_code;

namespace {

constexpr char kUserAgent[] = "Pravik";
constexpr std::size_t kReadBufferSize = 4096;
constexpr std::size_t kFirstReadSize = 1024;
// Most 301/302 responses followed in a row; one more fails the open.
constexpr int kMaxRedirects = 5;
// Response headers larger than this are refused; the default of the parser is too tight for real servers.
constexpr std::uint32_t kHeaderLimit = 64 * 1024;
// The parser reads from the socket as much as the buffer's free capacity allows (512 bytes at least); room
// for several body reads keeps the number of socket reads and progress reports low.
constexpr std::size_t kSocketReadSize = 64 * 1024;

std::string HostField(const HttpUrl& url) {
  std::string host = url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
  return url.port == "80" ? host : host + ":" + url.port;
}

// One download: a GET that follows 301 and 302 to their Location, then the body read piece by piece into
// memory. Every pending operation holds a shared reference to it; it is destroyed with the handler of its
// last operation, together with its stream and its references to the callback and the body.
//
// Both time limits are deadlines of the stream: the open limit is one deadline over every step of the open,
// redirects included; the body idle limit starts again with each body read.
class CFileDownloader : public boost::enable_shared_from_this<CFileDownloader> {
 public:
  CFileDownloader(boost::asio::io_context& io, const DownloadSettings& settings)
      : resolver(io), stream(io), settings_(settings), body(boost::make_shared<std::vector<char>>()) {
    socketBuffer.reserve(kSocketReadSize);
  }
  virtual ~CFileDownloader() = default;

  void Start(const std::string& url, const boost::shared_ptr<IDownloadCallback>& cb);

 private:
  // Starts the open of target on a new connection; false, with nothing started, for a scheme other than
  // "http".
  bool Open(const HttpUrl& target);
  void on_resolve(error_code ec, const tcp::resolver::results_type& hosts);
  void on_connect(error_code ec, const tcp::endpoint& host);
  void on_write(error_code ec, std::size_t bytes);
  void on_read(error_code ec, std::size_t bytes);
  // Follows a 301 or 302 response to its Location.
  void Redirect();

  // Starts the next body read of at most size bytes into buffer, under a fresh idle limit.
  void ReadBody(std::size_t size);
  // Goes on with the body read already started, under its running limit.
  void ReadSome();
  void on_read_body(error_code ec, std::size_t bytes);
  // Appends the bytes read; false when the body would pass the size limit or memory ran out.
  bool AppendToBody(std::size_t bytes);

  void Fail(int32_t code);

  tcp::resolver resolver;
  beast::tcp_stream stream;
  beast::flat_buffer socketBuffer;
  http::request<http::empty_body> request;
  boost::optional<http::response_parser<http::buffer_body>> parser;
  HttpUrl url;
  int redirects = 0;
  std::chrono::steady_clock::time_point openDeadline;
  char buffer[kReadBufferSize];
  int32_t total = 0;
  int32_t received = 0;
  boost::shared_ptr<IDownloadCallback> callback;
  const DownloadSettings settings_;
  boost::shared_ptr<std::vector<char>> body;
};

void CFileDownloader::Start(const std::string& text, const boost::shared_ptr<IDownloadCallback>& cb) {
  callback = cb;
  openDeadline = std::chrono::steady_clock::now() + settings_.openTimeLimit;
  bool opening = false;
  try {
    opening = Open(HttpUrl::Parse(text));
  } catch (const std::exception&) {
    return Fail(kDownloadStartFailed);
  }
  if (!opening) Fail(kDownloadOpenFailed);
}

bool CFileDownloader::Open(const HttpUrl& target) {
  if (target.scheme != "http") return false;
  url = target;
  stream.close();
  socketBuffer.consume(socketBuffer.size());
  resolver.async_resolve(url.host, url.port,
                         beast::bind_front_handler(&CFileDownloader::on_resolve, shared_from_this()));
  return true;
}

void CFileDownloader::on_resolve(error_code ec, const tcp::resolver::results_type& hosts) {
  // The stream's deadline watches only the stream's operations; name resolution is held to it here.
  if (!ec && std::chrono::steady_clock::now() >= openDeadline) ec = beast::error::timeout;
  if (ec) return Fail(kDownloadOpenFailed);
  stream.expires_at(openDeadline);
  stream.async_connect(hosts, beast::bind_front_handler(&CFileDownloader::on_connect, shared_from_this()));
}

void CFileDownloader::on_connect(error_code ec, const tcp::endpoint&) {
  if (ec) return Fail(kDownloadOpenFailed);
  request = http::request<http::empty_body>(http::verb::get, url.target, 11);
  request.set(http::field::host, HostField(url));
  request.set(http::field::user_agent, kUserAgent);
  http::async_write(stream, request,
                    beast::bind_front_handler(&CFileDownloader::on_write, shared_from_this()));
}

void CFileDownloader::on_write(error_code ec, std::size_t) {
  if (ec) return Fail(kDownloadOpenFailed);
  parser.emplace();
  parser->header_limit(kHeaderLimit);
  parser->body_limit(boost::none);  // AppendToBody limits what is kept
  http::async_read_header(stream, socketBuffer, *parser,
                          beast::bind_front_handler(&CFileDownloader::on_read, shared_from_this()));
}

void CFileDownloader::on_read(error_code ec, std::size_t) {
  if (ec) return Fail(kDownloadOpenFailed);
  const unsigned status = parser->get().result_int();
  if (status == 301 || status == 302) return Redirect();
  if (status != 200 && status != 206) return Fail(kDownloadOpenFailed);

  const boost::optional<std::uint64_t> length = parser->content_length();
  if (length && *length > static_cast<std::uint64_t>(settings_.maxBodyBytes)) {
    return Fail(kDownloadReadFailed);
  }
  if (length && *length > 0) {
    try {
      body->reserve(static_cast<std::size_t>(*length));
    } catch (const std::exception&) {
      return Fail(kDownloadReadFailed);
    }
    total = static_cast<int32_t>(*length);
  }
  callback->OnProgress(0, total);
  if (parser->is_done()) return callback->OnComplete(body);
  ReadBody(kFirstReadSize);
}

void CFileDownloader::Redirect() {
  const auto location = parser->get().find(http::field::location);
  if (location == parser->get().end() || ++redirects > kMaxRedirects) return Fail(kDownloadOpenFailed);
  HttpUrl next;
  try {
    next = url.Resolve(std::string(location->value()));
  } catch (const std::exception&) {
    return Fail(kDownloadOpenFailed);
  }
  parser.reset();
  if (!Open(next)) Fail(kDownloadOpenFailed);
}

void CFileDownloader::ReadBody(std::size_t size) {
  stream.expires_after(settings_.bodyIdleLimit);
  parser->get().body().data = buffer;
  parser->get().body().size = size;
  ReadSome();
}

void CFileDownloader::ReadSome() {
  http::async_read_some(stream, socketBuffer, *parser,
                        beast::bind_front_handler(&CFileDownloader::on_read_body, shared_from_this()));
}

void CFileDownloader::on_read_body(error_code ec, std::size_t) {
  // The parser moves the body's write position past the bytes it placed in buffer.
  const std::size_t bytes = static_cast<std::size_t>(static_cast<char*>(parser->get().body().data) - buffer);
  if (ec == http::error::need_buffer) ec = error_code();
  if (ec) return Fail(kDownloadReadFailed);  // the bytes of a failed read are dropped
  // A chunk header or trailer gave no body bytes yet: read on under the same limit.
  if (bytes == 0 && !parser->is_done()) return ReadSome();

  if (!AppendToBody(bytes)) return Fail(kDownloadReadFailed);
  const bool ended = parser->is_done();
  if (!ended) ReadBody(kReadBufferSize);
  if (bytes != 0) {
    received += static_cast<int32_t>(bytes);
    callback->OnProgress(received, total);
  }
  if (ended) callback->OnComplete(body);
}

bool CFileDownloader::AppendToBody(std::size_t bytes) {
  if (static_cast<int64_t>(received) + static_cast<int64_t>(bytes) > settings_.maxBodyBytes) return false;
  try {
    body->insert(body->end(), buffer, buffer + bytes);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void CFileDownloader::Fail(int32_t code) {
  stream.close();
  if (callback) callback->OnError(code);
}

}  // namespace

CDownloadManager& CDownloadManager::GetInstance() {
  static CDownloadManagerImpl manager;
  return manager;
}

CDownloadManagerImpl::CDownloadManagerImpl(const DownloadSettings& settings) : settings_(settings) {}

CDownloadManagerImpl::~CDownloadManagerImpl() { Stop(); }

void CDownloadManagerImpl::DownloadFile(const std::string& url,
                                        const boost::shared_ptr<IDownloadCallback>& callback) {
  EnsureThread();
  boost::asio::post(ioService, [this, url, callback] {
    auto downloader = boost::make_shared<CFileDownloader>(ioService, settings_);
    downloader->Start(url, callback);
  });
}

void CDownloadManagerImpl::Stop() {
  if (!worker) return;
  std::unique_ptr<WorkGuard> guard = std::move(work);
  ioService.stop();
  worker->join();
  worker.reset();
  guard.reset();
}

void CDownloadManagerImpl::EnsureThread() {
  if (worker) return;
  work.reset(new WorkGuard(ioService.get_executor()));
  worker.reset(new std::thread([this] { Run(); }));
}

void CDownloadManagerImpl::Run() {
  // A handler that throws (a callback, or memory running out) ends only its own download: the loop goes on,
  // because an exception leaving the thread would end the program.
  for (;;) {
    try {
      ioService.run();
      return;
    } catch (...) {
    }
  }
}
