#include "updater/download_manager_impl.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/make_shared.hpp>
#include <boost/optional.hpp>

#include "updater/http_url.h"

namespace beast = boost::beast;
namespace http = beast::http;
using boost::asio::ip::tcp;
using boost::system::error_code;

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kUserAgent[] = "Pravik";
// Most body bytes taken by one read, each with one progress report; the first read takes less, so that the
// first progress comes soon.
constexpr std::size_t kReadBufferSize = 64 * 1024;
constexpr std::size_t kFirstReadSize = 1024;
// Most 301/302 responses followed in a row; one more fails the open.
constexpr int kMaxRedirects = 5;
// Response headers larger than this are refused; the default of the parser is too tight for real servers.
constexpr std::uint32_t kHeaderLimit = 64 * 1024;
// Most bytes asked of the socket at once: a body read's worth keeps the number of socket reads low.
constexpr std::size_t kSocketReadSize = kReadBufferSize;
// Most bytes held from the socket that the parser has not taken yet. The size limits count body bytes
// only: framing that never ends (a chunk-size line, a trailer) would otherwise be held whole. Past this
// the download fails; a response header is held to kHeaderLimit already.
constexpr std::size_t kMaxBufferedBytes = kHeaderLimit;

std::string HostField(const HttpUrl& url) {
  std::string host = url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
  return url.port == "80" ? host : host + ":" + url.port;
}

// One download: a GET that follows 301 and 302 to their Location, then the body read piece by piece into
// memory. Every pending operation holds a shared reference to it; it is destroyed with the handler of its
// last operation, together with its stream and its references to the callback and the body.
//
// The time limits share one timer: while opening, the open limit over every step, the lookup and
// redirects included; while reading, the idle limit from the last bytes; and in both, the total limit
// where it applies. The reads never touch the timer: it is set again only when it fires before its limit
// has passed, as it does while a body keeps arriving.
class CFileDownloader : public std::enable_shared_from_this<CFileDownloader> {
 public:
  CFileDownloader(boost::asio::io_context& io, const DownloadSettings& settings, const DownloadLimits& limits)
      : resolver_(io),
        stream_(io),
        watch_(io),
        settings_(settings),
        maxBodyBytes_(std::max<int64_t>(0, std::min<int64_t>(limits.maxBodyBytes, INT32_MAX))),
        totalTimeLimited_(limits.totalTimeLimited),
        bodyPiece_(kReadBufferSize),
        body_(boost::make_shared<std::vector<char>>()) {
    buffer_.max_size(kMaxBufferedBytes);
    buffer_.reserve(kSocketReadSize);
  }

  void Start(const std::string& url, const boost::shared_ptr<IDownloadCallback>& cb);

 private:
  enum class Phase { kOpening, kReading, kEnded };

  // The handler of one of this downloader's operations: it holds a reference to the downloader, runs
  // step only while the download goes on, and turns an exception out of step (a callback's, or memory
  // running out) into the failure of the download.
  template <typename... Args>
  auto Handler(void (CFileDownloader::*step)(Args...)) {
    return [self = shared_from_this(), step](auto&&... args) {
      if (self->phase_ == Phase::kEnded) return;
      try {
        (self.get()->*step)(std::forward<decltype(args)>(args)...);
      } catch (...) {
        self->Fail(self->PhaseError());
      }
    };
  }

  // Starts the open of target on a new connection; false, with nothing started, for a scheme other than
  // "http".
  bool Open(const HttpUrl& target);
  void on_resolve(error_code ec, const tcp::resolver::results_type& hosts);
  void on_connect(error_code ec, const tcp::endpoint& host);
  void on_write(error_code ec, std::size_t bytes);
  void on_read_header(error_code ec, std::size_t bytes);
  // Follows a 301 or 302 response to its Location.
  void Redirect();

  // Takes the body out of every byte buffered so far, a read of bodyPiece_ at a time, then reads the
  // socket if the body goes on.
  void TakeBuffered();
  // Starts a socket read into buffer_; fails the download when buffer_ is full.
  void ReadSocket();
  void on_read(error_code ec, std::size_t bytes);

  // When the limit of the present phase passes.
  Clock::time_point Due() const;
  void WatchUntil(Clock::time_point due);
  void on_watch(error_code ec);

  int32_t PhaseError() const { return phase_ == Phase::kOpening ? kDownloadOpenFailed : kDownloadReadFailed; }
  void Complete();
  // Ends the download with OnError, once; what is still pending then ends unheard.
  void Fail(int32_t code);

  tcp::resolver resolver_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;  // bytes from the socket that the parser has not taken yet
  http::request<http::empty_body> request_;
  std::optional<http::response_parser<http::buffer_body>> parser_;
  HttpUrl url_;
  int redirects_ = 0;
  boost::asio::steady_timer watch_;
  const DownloadSettings& settings_;  // the manager's, which outlives its downloaders
  const int64_t maxBodyBytes_;
  const bool totalTimeLimited_;
  Phase phase_ = Phase::kOpening;
  Clock::time_point openDeadline_;
  Clock::time_point totalDeadline_ = Clock::time_point::max();
  Clock::time_point lastArrival_;  // of the header or the last body bytes: the idle limit runs from it
  std::vector<char> bodyPiece_;    // the parser places each read's body bytes here
  std::size_t readSize_ = kFirstReadSize;  // of the next read into bodyPiece_
  int32_t total_ = 0;
  int32_t received_ = 0;
  // The interface hands both over as boost::shared_ptr.
  boost::shared_ptr<IDownloadCallback> callback_;
  boost::shared_ptr<std::vector<char>> body_;
};

void CFileDownloader::Start(const std::string& text, const boost::shared_ptr<IDownloadCallback>& cb) {
  callback_ = cb;
  const Clock::time_point now = Clock::now();
  if (totalTimeLimited_) totalDeadline_ = now + settings_.totalTimeLimit;
  openDeadline_ = std::min(now + settings_.openTimeLimit, totalDeadline_);
  bool opening = false;
  try {
    WatchUntil(Due());
    opening = Open(HttpUrl::Parse(text));
  } catch (const std::exception&) {
    return Fail(kDownloadStartFailed);
  }
  if (!opening) Fail(kDownloadOpenFailed);
}

bool CFileDownloader::Open(const HttpUrl& target) {
  if (target.scheme != "http") return false;
  url_ = target;
  stream_.close();
  buffer_.consume(buffer_.size());
  auto done = Handler(&CFileDownloader::on_resolve);
  if (settings_.hostLookup) {
    settings_.hostLookup(url_.host, url_.port, done);
  } else {
    resolver_.async_resolve(url_.host, url_.port, std::move(done));
  }
  return true;
}

void CFileDownloader::on_resolve(error_code ec, const tcp::resolver::results_type& hosts) {
  if (ec) return Fail(kDownloadOpenFailed);
  stream_.async_connect(hosts, Handler(&CFileDownloader::on_connect));
}

void CFileDownloader::on_connect(error_code ec, const tcp::endpoint&) {
  if (ec) return Fail(kDownloadOpenFailed);
  request_ = http::request<http::empty_body>(http::verb::get, url_.target, 11);
  request_.set(http::field::host, HostField(url_));
  request_.set(http::field::user_agent, kUserAgent);
  http::async_write(stream_, request_, Handler(&CFileDownloader::on_write));
}

void CFileDownloader::on_write(error_code ec, std::size_t) {
  if (ec) return Fail(kDownloadOpenFailed);
  parser_.emplace();
  parser_->header_limit(kHeaderLimit);
  parser_->body_limit(boost::none);  // TakeBuffered limits what is kept
  http::async_read_header(stream_, buffer_, *parser_, Handler(&CFileDownloader::on_read_header));
}

void CFileDownloader::on_read_header(error_code ec, std::size_t) {
  if (ec) return Fail(kDownloadOpenFailed);
  const unsigned status = parser_->get().result_int();
  if (status == 301 || status == 302) return Redirect();
  if (status != 200 && status != 206) return Fail(kDownloadOpenFailed);

  phase_ = Phase::kReading;
  const boost::optional<std::uint64_t> length = parser_->content_length();
  if (length && *length > static_cast<std::uint64_t>(maxBodyBytes_)) return Fail(kDownloadReadFailed);
  lastArrival_ = Clock::now();
  WatchUntil(Due());
  if (length && *length > 0) {
    body_->reserve(static_cast<std::size_t>(*length));
    total_ = static_cast<int32_t>(*length);
  }
  callback_->OnProgress(0, total_);
  if (parser_->is_done()) return Complete();
  // Not before: an eager parser would go on into the body before the header read has given it a place.
  parser_->eager(true);
  TakeBuffered();
}

void CFileDownloader::Redirect() {
  const auto location = parser_->get().find(http::field::location);
  if (location == parser_->get().end() || ++redirects_ > kMaxRedirects) return Fail(kDownloadOpenFailed);
  HttpUrl next;
  try {
    next = url_.Resolve(std::string(location->value()));
  } catch (const std::exception&) {
    return Fail(kDownloadOpenFailed);
  }
  parser_.reset();
  if (!Open(next)) Fail(kDownloadOpenFailed);
}

// One parser call takes every chunk already buffered, as far as the read has room: a body in tiny chunks
// costs neither a pass through the I/O loop nor a progress report per chunk. The socket is read only when
// the parser has taken all that is buffered.
void CFileDownloader::TakeBuffered() {
  for (;;) {
    auto& piece = parser_->get().body();
    piece.data = bodyPiece_.data();
    piece.size = readSize_;
    // need_more: the parser has taken what it can; need_buffer: the read is full, more is buffered.
    error_code ec;
    if (buffer_.size() != 0) buffer_.consume(parser_->put(buffer_.data(), ec));
    if (ec && ec != http::error::need_more && ec != http::error::need_buffer) {
      return Fail(kDownloadReadFailed);
    }
    const std::size_t bytes = static_cast<std::size_t>(static_cast<char*>(piece.data) - bodyPiece_.data());
    if (bytes != 0) {
      if (static_cast<int64_t>(received_) + static_cast<int64_t>(bytes) > maxBodyBytes_) {
        return Fail(kDownloadReadFailed);
      }
      body_->insert(body_->end(), bodyPiece_.data(), bodyPiece_.data() + bytes);
      readSize_ = kReadBufferSize;
      lastArrival_ = Clock::now();
      received_ += static_cast<int32_t>(bytes);
      callback_->OnProgress(received_, total_);
    }
    if (parser_->is_done()) return Complete();
    if (ec != http::error::need_buffer) return ReadSocket();
  }
}

void CFileDownloader::ReadSocket() {
  const std::size_t room = buffer_.max_size() - buffer_.size();
  // The parser needs more than the buffer may hold: framing that never ends.
  if (room == 0) return Fail(kDownloadReadFailed);
  stream_.async_read_some(buffer_.prepare(std::min(room, kSocketReadSize)),
                          Handler(&CFileDownloader::on_read));
}

void CFileDownloader::on_read(error_code ec, std::size_t bytes) {
  buffer_.commit(bytes);
  if (ec == boost::asio::error::eof) {
    // All that came before was taken: the end of the stream ends a body only where its framing allows.
    parser_->put_eof(ec);
    return ec ? Fail(kDownloadReadFailed) : Complete();
  }
  if (ec) return Fail(kDownloadReadFailed);  // the bytes of a failed read are dropped
  TakeBuffered();
}

Clock::time_point CFileDownloader::Due() const {
  if (phase_ == Phase::kOpening) return openDeadline_;
  return std::min<Clock::time_point>(lastArrival_ + settings_.bodyIdleLimit, totalDeadline_);
}

void CFileDownloader::WatchUntil(Clock::time_point due) {
  watch_.expires_at(due);
  watch_.async_wait(Handler(&CFileDownloader::on_watch));
}

void CFileDownloader::on_watch(error_code ec) {
  if (ec == boost::asio::error::operation_aborted) return;
  const Clock::time_point due = Due();
  if (Clock::now() < due) return WatchUntil(due);
  // Reported here rather than by the operation that Fail ends: a lookup may answer long after its cancel.
  Fail(PhaseError());
}

void CFileDownloader::Complete() {
  watch_.cancel();
  callback_->OnComplete(body_);
  phase_ = Phase::kEnded;
}

void CFileDownloader::Fail(int32_t code) {
  if (phase_ == Phase::kEnded) return;
  phase_ = Phase::kEnded;
  watch_.cancel();
  resolver_.cancel();
  stream_.close();
  if (callback_) callback_->OnError(code);
}

}  // namespace

CDownloadManager& CDownloadManager::GetInstance() {
  static CDownloadManagerImpl manager;
  return manager;
}

CDownloadManagerImpl::CDownloadManagerImpl(const DownloadSettings& settings) : settings_(settings) {}

CDownloadManagerImpl::~CDownloadManagerImpl() { Stop(); }

void CDownloadManagerImpl::DownloadFile(const std::string& url,
                                        const boost::shared_ptr<IDownloadCallback>& callback,
                                        const DownloadLimits& limits) {
  if (stopped_) return callback->OnError(kDownloadStartFailed);  // no worker would ever run it
  EnsureThread();
  boost::asio::post(io_, [this, url, callback, limits] {
    std::shared_ptr<CFileDownloader> downloader;
    try {
      downloader = std::make_shared<CFileDownloader>(io_, settings_, limits);
    } catch (const std::exception&) {
      return callback->OnError(kDownloadStartFailed);
    }
    downloader->Start(url, callback);
  });
}

void CDownloadManagerImpl::Stop() {
  stopped_ = true;
  if (!worker_.joinable()) return;
  std::optional<WorkGuard> guard = std::exchange(work_, std::nullopt);
  io_.stop();
  worker_.join();
  guard.reset();
}

void CDownloadManagerImpl::EnsureThread() {
  if (worker_.joinable()) return;
  work_.emplace(io_.get_executor());
  worker_ = std::thread([this] { Run(); });
}

void CDownloadManagerImpl::Run() {
  // A download ends with OnError when one of its handlers throws; what still gets here (an OnError that
  // throws) must not end the loop, because an exception leaving the thread would end the program.
  for (;;) {
    try {
      io_.run();
      return;
    } catch (...) {
    }
  }
}
