// A small HTTP/1.1 server on 127.0.0.1 for the update client's tests: fixed answers per path,
// kept-alive connections, and a record of every request.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kes::updates::testing {

struct Answer {
  int status = 200;
  std::string body;
  std::vector<std::string> headers;  // extra "Name: value" lines
  // A slow server: the body goes out `dripBytes` at a time with this pause before each piece.
  int dripDelayMs = 0;
  size_t dripBytes = 1;
  // An endless one: announces this length and sends zeros until the client gives up.
  uint64_t streamBytes = 0;
};

struct SeenRequest {
  std::string path;
  std::string rawHeaders;
  int connection;  // 1 for the first connection accepted, 2 for the next ...
};

class LoopbackHttpServer {
 public:
  LoopbackHttpServer();  // listens on a free port of 127.0.0.1; aborts when it cannot
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  std::string baseUrl() const;                     // "http://127.0.0.1:<port>/"
  void answer(const std::string& path, Answer a);  // unknown paths get 404
  std::vector<SeenRequest> requests() const;
  int connections() const { return connections_; }

 private:
  void acceptLoop();
  void serve(int fd, int connection);
  bool sendBody(int fd, const Answer& a);
  bool pause(int ms) const;  // false once the server is closing
  Answer answerFor(const std::string& path) const;

  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::vector<SeenRequest> requests_;
  std::vector<int> clientFds_;
  std::vector<std::thread> clients_;
  std::thread acceptor_;
};

// A port of 127.0.0.1 where nothing listens (bound once, then released).
int unusedLoopbackPort();

}  // namespace kes::updates::testing
