// A small HTTP/1.1 client stream over Boost.Asio: one GET per open, redirects followed, the body read in
// pieces. All operations and handlers run on the thread that runs the I/O context.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/system/error_code.hpp>

#include "updater/http_url.h"

class CHttpStream {
 public:
  typedef std::function<void(const boost::system::error_code&)> OpenHandler;
  typedef std::function<void(const boost::system::error_code&, std::size_t)> ReadHandler;

  // Most 301/302 responses followed in a row; one more fails the open.
  static constexpr int kMaxRedirects = 5;

  explicit CHttpStream(boost::asio::io_context& io);
  ~CHttpStream();
  CHttpStream(const CHttpStream&) = delete;
  CHttpStream& operator=(const CHttpStream&) = delete;

  // Request headers sent with every request (beside Host), e.g. {"User-Agent", "..."}.
  void SetRequestOptions(const std::vector<std::pair<std::string, std::string>>& options);

  // Sends a GET and reads the response header, following 301 and 302 to their Location. Succeeds only on
  // a final 200 or 206; a scheme other than "http" fails with operation_not_supported.
  void AsyncOpen(const HttpUrl& url, OpenHandler handler);

  // The body length the final response announced; -1 when it announced none.
  int64_t ContentLength() const;

  // Reads the next body bytes (a chunked body arrives decoded). Completes with boost::asio::error::eof,
  // and no bytes, once the body has ended.
  void AsyncReadSome(char* buffer, std::size_t size, ReadHandler handler);

  // Closes the connection; a pending open or read then completes with an error.
  void Close(boost::system::error_code& ec);

 private:
  struct State;
  std::shared_ptr<State> state_;
};
