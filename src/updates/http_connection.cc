/*
 * Runs HTTP GET requests through libcurl: one easy handle is driven by a multi handle, which keeps
 * the connection between requests and lets a caller's poll check run while a transfer waits.
 * libcurl's callbacks reach the caller's handlers through a Transfer for each request, and a
 * handler that declines or throws stops the transfer.
 */
#include "updates/http_connection.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>

namespace kes::updates {
namespace {

// Lives on the stack of get for one request; libcurl receives its address as the header and write
// data.
struct Transfer {
  HttpResponse response;
  const HeadersHandler* onHeaders;
  const BodyHandler* onBody;
};

// Status line "HTTP/1.1 200 OK" -> 200; 0 when the line is not a status line.
long statusOf(std::string_view line) {
  // For "HTTP/1.1 200 OK" the blank is at 8 and the digits at 9 to 11 give 200; "HTTP/1.1 20" is
  // too short and gives 0.
  if (!line.starts_with("HTTP/")) return 0;
  size_t blank = line.find(' ');
  if (blank == std::string_view::npos || line.size() < blank + 4) return 0;
  long code = 0;
  for (size_t i = blank + 1; i < blank + 4; ++i) {
    if (line[i] < '0' || line[i] > '9') return 0;
    code = code * 10 + (line[i] - '0');
  }
  return code;
}

// Runs a caller's handler; false (and the transfer stops) when it declines or throws.
template <typename Handler>
bool guarded(Transfer* t, const Handler& handler) {
  try {
    if (handler()) return true;
  } catch (const std::exception& e) {
    t->response.handlerFailure = e.what();
  }
  // A declining handler and a throwing one are both recorded as stopped by the caller; only the
  // throw also sets handlerFailure.
  t->response.stoppedByCaller = true;
  return false;
}

size_t onHeaderLine(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  if (long status = statusOf(line)) {  // a new response begins (after a 1xx, for instance)
    t->response.status = status;
    t->response.rawHeaders.clear();
  }
  t->response.rawHeaders.append(line);
  bool headersEnd = line == "\r\n" || line == "\n";
  // The blank line after an interim 1xx response does not reach the header handler; only a final
  // status of 200 or more does.
  if (headersEnd && t->response.status >= 200 &&
      !guarded(t, [&] { return (*t->onHeaders)(t->response); })) {
    // Returning a count other than the line's length makes libcurl end the transfer with an error.
    return 0;
  }
  return line.size();
}

size_t onBodyBlock(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view block(data, size * count);
  if (!guarded(t, [&] { return (*t->onBody)(block); })) return CURL_WRITEFUNC_ERROR;
  return size * count;
}

void initCurl() {
  // The static is initialised on the first call only, so curl_global_init runs once, before any
  // other libcurl use.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!ready) std::abort();
}

}  // namespace

bool isHttpUrl(const std::string& url) {
  initCurl();
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
  char* scheme = nullptr;
  char* host = nullptr;
  bool ok = curl_url_get(u.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            std::string_view(scheme) == "http" && *host != '\0';
  curl_free(scheme);
  curl_free(host);
  return ok;
}

HttpConnection::HttpConnection(HttpOptions options) : options_(std::move(options)) {
  initCurl();
  curl_ = curl_easy_init();
  multi_ = curl_multi_init();
  if (!curl_ || !multi_) std::abort();
  // The list is held in a member because libcurl uses it for every request; the destructor frees
  // it.
  for (const std::string& h : options_.headers)
    headerList_ = curl_slist_append(headerList_, h.c_str());
  curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headerList_);
  curl_easy_setopt(curl_, CURLOPT_USERAGENT, options_.userAgent.c_str());
  // Only plain HTTP is spoken, and redirects go back to the caller instead of being followed.
  curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl_, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, options_.connectTimeoutSeconds);
  curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, options_.stallTimeoutSeconds);
  if (!options_.noProxy.empty()) curl_easy_setopt(curl_, CURLOPT_NOPROXY, options_.noProxy.c_str());
  curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, onHeaderLine);
  curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, onBodyBlock);
}

HttpConnection::~HttpConnection() {
  curl_multi_cleanup(multi_);
  curl_easy_cleanup(curl_);
  curl_slist_free_all(headerList_);
}

HttpResponse HttpConnection::get(const std::string& url, const HeadersHandler& onHeaders,
                                 const BodyHandler& onBody, const RequestOptions& request) {
  Transfer t{{}, &onHeaders, &onBody};
  char errorBuffer[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, request.timeLimitMs);
  // The multi interface keeps the connection between requests and lets `poll` run while the
  // transfer waits.
  CURLcode code = CURLE_OK;
  const auto start = std::chrono::steady_clock::now();
  if (curl_multi_add_handle(multi_, curl_) != CURLM_OK) std::abort();
  // Each round lets libcurl progress, ends once the transfer is done, asks the caller's poll, then
  // waits up to 50 ms for activity.
  for (int running = 1;;) {
    if (curl_multi_perform(multi_, &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) break;
    if (request.poll && !guarded(&t, request.poll)) {
      code = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    curl_multi_poll(multi_, nullptr, 0, 50, nullptr);
  }
  int queued = 0;
  // When a DONE message is queued, it replaces code with the transfer's own result.
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg == CURLMSG_DONE) code = message->data.result;
  }
  // Removing the handle lets the next get add it again, while the multi handle keeps the
  // connection.
  curl_multi_remove_handle(multi_, curl_);
  // errorBuffer lives in this stack frame, so libcurl must not keep its address.
  curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, nullptr);
  if (code != CURLE_OK) {
    t.response.error = int(code);
    t.response.errorText = *errorBuffer ? errorBuffer : curl_easy_strerror(code);
    // The stall limit ends a transfer with the same code; only the time limit takes this long
    // (libcurl starts its clock a little before ours).
    const auto elapsed = std::chrono::steady_clock::now() - start + std::chrono::milliseconds(250);
    // With a 1000 ms limit, a timeout measured at 800 ms counts as 1050 ms and is the time limit;
    // a stall at 300 ms counts as 550 ms and is not.
    t.response.timedOut = code == CURLE_OPERATION_TIMEDOUT && request.timeLimitMs > 0 &&
                          elapsed >= std::chrono::milliseconds(request.timeLimitMs);
  }
  return t.response;
}

}  // namespace kes::updates
