// One HTTP connection to the update server over libcurl: plain GET requests on a kept-alive
// connection, no automatic redirects, http only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

typedef void CURL;
typedef void CURLM;
struct curl_slist;

namespace kes::updates {

struct HttpOptions {
  std::vector<std::string> headers;  // "Name: value" lines sent with every request
  std::string userAgent;             // sent when `headers` holds no User-Agent
  std::string noProxy;               // hosts reached without the configured proxy ("*": all)
  long connectTimeoutSeconds = 30;
  long stallTimeoutSeconds = 120;  // a transfer slower than 1 byte/s for this long fails
};

struct HttpResponse {
  long status = 0;         // 0 when no response arrived
  std::string rawHeaders;  // status line and header lines of the final response, CRLF-separated
  int error = 0;           // libcurl error number, 0 on success
  std::string errorText;
  bool stoppedByCaller = false;  // `onHeaders`, `onBody` or `poll` asked to stop
  bool timedOut = false;         // the request's time limit was reached
  std::string handlerFailure;    // what a handler threw; the transfer was stopped
};

// Called about every 50 ms while a request runs (also while it waits for the server); false
// stops the transfer. Lets a window stay responsive and offer Cancel.
using PollHandler = std::function<bool()>;

struct RequestOptions {
  long timeLimitMs = 0;  // the whole request, connection included; 0: none
  PollHandler poll;
};

// Handlers must not let exceptions escape into libcurl: a throwing handler stops the transfer and
// its message lands in `handlerFailure`.
// Called once the final response headers are in, before any body byte; false stops the transfer.
using HeadersHandler = std::function<bool(const HttpResponse&)>;
// Called with each block of the body; false stops the transfer.
using BodyHandler = std::function<bool(std::string_view)>;

// True when `url` parses as an http:// address with a host.
bool isHttpUrl(const std::string& url);

class HttpConnection {
 public:
  explicit HttpConnection(HttpOptions options);
  ~HttpConnection();  // closes the connection
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  // Sends a GET request for `url`, reusing the open connection when the server keeps it.
  HttpResponse get(const std::string& url, const HeadersHandler& onHeaders,
                   const BodyHandler& onBody, const RequestOptions& request = {});

 private:
  HttpOptions options_;
  CURL* curl_;
  CURLM* multi_;
  curl_slist* headerList_ = nullptr;
};

}  // namespace kes::updates
