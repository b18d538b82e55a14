/*
 * Runs a threaded HTTP/1.1 test server on 127.0.0.1. The constructor binds a kernel-chosen port
 * and starts acceptLoop. That loop polls the listening socket together with the read end of a wake
 * pipe and starts one serve thread per connection. serve reads request heads, records each one,
 * and writes the answer registered for its path until the peer closes. The answer and request
 * tables and the client lists are guarded by mutex_. The destructor writes to the pipe to end
 * acceptLoop and every pause, then shuts down client sockets before joining the threads.
 */
#include "updates/testing/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace kes::updates::testing {
namespace {

// Binding port 0 lets the kernel pick a free port, and getsockname reads back which one was
// picked.
int boundLoopbackSocket(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) std::abort();
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    std::abort();
  }
  port = ntohs(addr.sin_port);
  return fd;
}

// Reason phrase for the status line. Codes not listed get the generic "Status".
const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 401:
      return "Unauthorized";
    case 404:
      return "Not Found";
    case 407:
      return "Proxy Authentication Required";
    default:
      return "Status";
  }
}

// Loops because send may write fewer bytes than asked. MSG_NOSIGNAL makes a closed peer return an
// error instead of raising SIGPIPE.
bool sendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += size_t(n);
  }
  return true;
}

}  // namespace

// The port is free when returned, but nothing holds it afterwards.
int unusedLoopbackPort() {
  int port = 0;
  close(boundLoopbackSocket(port));
  return port;
}

LoopbackHttpServer::LoopbackHttpServer() {
  listenFd_ = boundLoopbackSocket(port_);
  if (listen(listenFd_, 16) != 0 || pipe(wakeFds_) != 0) std::abort();
  acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  (void)!write(wakeFds_[1], "x", 1);
  // Joined first, so no client thread or descriptor is added while the next steps walk those
  // lists.
  acceptor_.join();
  {
    std::lock_guard lock(mutex_);
    // Shutdown rather than close: a blocked recv in serve returns 0 and its thread ends, while the
    // descriptors stay valid until after the joins.
    for (int fd : clientFds_) shutdown(fd, SHUT_RDWR);
  }
  for (std::thread& t : clients_) t.join();
  for (int fd : clientFds_) close(fd);
  close(listenFd_);
  close(wakeFds_[0]);
  close(wakeFds_[1]);
}

std::string LoopbackHttpServer::baseUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

void LoopbackHttpServer::answer(const std::string& path, Answer a) {
  std::lock_guard lock(mutex_);
  answers_[path] = std::move(a);
}

std::vector<SeenRequest> LoopbackHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

Answer LoopbackHttpServer::answerFor(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = answers_.find(path);
  // Paths without a registered answer get 404 with a short body.
  return it == answers_.end() ? Answer{404, "not here", {}} : it->second;
}

void LoopbackHttpServer::acceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    // A failed poll, for example one interrupted by a signal, is simply retried.
    if (poll(fds, 2, -1) < 0) continue;
    // The wake pipe is checked before accepting, so shutdown wins even while a connection is
    // waiting.
    if (fds[1].revents) return;
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Connections are numbered 1, 2, … in accept order; SeenRequest.connection lets tests tell
    // kept-alive requests from new connections.
    int connection = ++connections_;
    std::lock_guard lock(mutex_);
    clientFds_.push_back(fd);
    clients_.emplace_back([this, fd, connection] { serve(fd, connection); });
  }
}

void LoopbackHttpServer::serve(int fd, int connection) {
  std::string pending;
  char buffer[4096];
  for (;;) {
    size_t end;
    // Reads until a head ending in a blank line is buffered. Bytes after it stay in `pending` for
    // the next request on the same connection. Only heads are parsed.
    while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
      ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      pending.append(buffer, size_t(n));
    }
    std::string head = pending.substr(0, end + 4);
    pending.erase(0, end + 4);
    // The target lies between the first two spaces of the request line. "GET /pkg?x=1 HTTP/1.1"
    // gives "/pkg?x=1", and the path, without the query, is "/pkg".
    size_t start = head.find(' ') + 1;
    std::string target = head.substr(start, head.find(' ', start) - start);
    std::string path = target.substr(0, target.find('?'));
    {
      std::lock_guard lock(mutex_);
      requests_.push_back({path, head, connection});
    }
    Answer a = answerFor(path);
    // With streamBytes set, that count is announced as Content-Length instead of the body's size.
    const uint64_t length = a.streamBytes ? a.streamBytes : a.body.size();
    std::string response = "HTTP/1.1 " + std::to_string(a.status) + " " + reason(a.status) +
                           "\r\nContent-Length: " + std::to_string(length) + "\r\n";
    for (const std::string& h : a.headers) response += h + "\r\n";
    response += "\r\n";
    if (!sendAll(fd, response) || !sendBody(fd, a)) return;
  }
}

// Returns true only when the wait times out. A readable wake pipe means the server is closing.
bool LoopbackHttpServer::pause(int ms) const {
  pollfd wake{wakeFds_[0], POLLIN, 0};
  return poll(&wake, 1, ms) == 0;
}

bool LoopbackHttpServer::sendBody(int fd, const Answer& a) {
  if (a.streamBytes) {
    const std::string zeros(64 << 10, '\0');
    // Sends zeros in 64 KiB pieces, with the last one trimmed; 100000 bytes go out as 65536 and
    // then 34464.
    for (uint64_t sent = 0; sent < a.streamBytes; sent += zeros.size()) {
      if (!sendAll(fd, zeros.substr(0, size_t(std::min<uint64_t>(zeros.size(), a.streamBytes - sent)))))
        return false;
    }
    return true;
  }
  if (a.dripDelayMs <= 0) return sendAll(fd, a.body);
  // Each piece of at most dripBytes waits dripDelayMs first. The send stops early once the server
  // is closing or the peer has gone.
  for (size_t at = 0; at < a.body.size(); at += a.dripBytes) {
    if (!pause(a.dripDelayMs) || !sendAll(fd, a.body.substr(at, a.dripBytes))) return false;
  }
  return true;
}

}  // namespace kes::updates::testing
