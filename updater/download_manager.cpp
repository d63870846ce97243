#include "updater/download_manager_impl.h"

#include <algorithm>
#include <exception>
#include <new>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/make_shared.hpp>

#include "updater/http_stream.h"

using boost::system::error_code;

namespace {

constexpr std::size_t kReadBufferSize = 4096;
constexpr std::size_t kFirstReadSize = 1024;

// One download. Every pending operation holds a shared reference to it; it is destroyed with the handler
// of its last operation, together with its stream and its references to the callback and the body.
class CFileDownloader : public boost::enable_shared_from_this<CFileDownloader> {
 public:
  CFileDownloader(boost::asio::io_context& io, const DownloadSettings& settings)
      : ioService(io),
        stream(io),
        readTimer(io),
        settings_(settings),
        body(boost::make_shared<std::vector<char>>()) {}
  virtual ~CFileDownloader() = default;

  void Start(const std::string& url, const boost::shared_ptr<IDownloadCallback>& cb);

 private:
  typedef std::shared_ptr<boost::asio::steady_timer> TimerPtr;

  void OnTimer(const error_code& ec);
  void OnReadIdle(unsigned serial, const error_code& ec);
  void handle_open(const TimerPtr& timer, const error_code& ec);
  void handle_read(std::size_t bytes, const error_code& ec);
  void Fail(int32_t code);
  void ReadNext(std::size_t size);
  // Appends the bytes read; false when the body would pass the size limit or memory ran out.
  bool AppendToBody(std::size_t bytes);

  boost::asio::io_context& ioService;
  CHttpStream stream;
  // Limits the wait of each body read. readSerial changes when a read starts and when it ends, so that a
  // limit that expired while its handler waited behind the read's own handler cuts no later read.
  boost::asio::steady_timer readTimer;
  unsigned readSerial = 0;
  char buffer[kReadBufferSize];
  int32_t total = 0;
  int32_t received = 0;
  bool notStarted = true;
  // Set when the open has completed: a time limit that expired while its handler waited behind the open's
  // handler must not close the stream that is now reading the body.
  bool openFinished = false;
  boost::shared_ptr<IDownloadCallback> callback;
  const DownloadSettings settings_;
  boost::shared_ptr<std::vector<char>> body;
};

void CFileDownloader::Start(const std::string& url, const boost::shared_ptr<IDownloadCallback>& cb) {
  notStarted = false;
  callback = cb;
  stream.SetRequestOptions({{"User-Agent", "Pravik"}});
  try {
    auto timer = std::make_shared<boost::asio::steady_timer>(ioService, settings_.openTimeLimit);
    auto self = shared_from_this();
    timer->async_wait([self](const error_code& ec) { self->OnTimer(ec); });
    HttpUrl parsed = HttpUrl::Parse(url);
    stream.AsyncOpen(parsed, [self, timer](const error_code& ec) { self->handle_open(timer, ec); });
  } catch (const std::exception&) {
    Fail(kDownloadStartFailed);
  }
}

void CFileDownloader::OnTimer(const error_code& ec) {
  if (ec == boost::asio::error::operation_aborted || openFinished) return;
  error_code ignored;
  stream.Close(ignored);
}

void CFileDownloader::handle_open(const TimerPtr& timer, const error_code& ec) {
  openFinished = true;
  timer->cancel();
  if (ec) return Fail(kDownloadOpenFailed);
  int64_t length = stream.ContentLength();
  if (length > settings_.maxBodyBytes) return Fail(kDownloadReadFailed);
  if (length > 0) {
    try {
      body->reserve(static_cast<std::size_t>(length));
    } catch (const std::exception&) {
      return Fail(kDownloadReadFailed);
    }
    total = static_cast<int32_t>(length);
  }
  callback->OnProgress(0, total);
  ReadNext(kFirstReadSize);
}

void CFileDownloader::OnReadIdle(unsigned serial, const error_code& ec) {
  if (ec == boost::asio::error::operation_aborted || serial != readSerial) return;
  // The pending read then completes with an error, which handle_read reports as a failed read.
  error_code ignored;
  stream.Close(ignored);
}

void CFileDownloader::ReadNext(std::size_t size) {
  auto self = shared_from_this();
  const unsigned serial = ++readSerial;
  readTimer.expires_after(settings_.bodyIdleLimit);
  readTimer.async_wait([self, serial](const error_code& ec) { self->OnReadIdle(serial, ec); });
  stream.AsyncReadSome(buffer, size,
                       [self](const error_code& ec, std::size_t bytes) { self->handle_read(bytes, ec); });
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

void CFileDownloader::handle_read(std::size_t bytes, const error_code& ec) {
  ++readSerial;
  readTimer.cancel();
  if (!ec) {
    if (!AppendToBody(bytes)) return Fail(kDownloadReadFailed);
    ReadNext(kReadBufferSize);
    received += static_cast<int32_t>(bytes);
    callback->OnProgress(received, total);
  } else if (ec == boost::asio::error::eof) {
    if (bytes != 0) {
      if (!AppendToBody(bytes)) return Fail(kDownloadReadFailed);
      received += static_cast<int32_t>(bytes);
      callback->OnProgress(received, total);
    }
    callback->OnComplete(body);
  } else {
    Fail(kDownloadReadFailed);
  }
}

void CFileDownloader::Fail(int32_t code) {
  if (notStarted) return;
  error_code ignored;
  stream.Close(ignored);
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
