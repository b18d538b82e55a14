// Start-up of the server before it is offered on the bus: the program directory becomes the
// working directory and sets the process state, data staged by an update moves into data/,
// then the master store and the CPT sequence list open.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class CodeSeq;
class TIndex;

namespace kes::server {

// The small window shown while staged data moves ("ZORV").
class StartupNotice {
 public:
  virtual ~StartupNotice() = default;
  virtual void show(std::string_view text) = 0;
  virtual void close() = 0;
};

// The process-wide data the lookup window reads, open for the life of the server.
class ServerData {
 public:
  ServerData();
  ~ServerData();
  ServerData(const ServerData&) = delete;
  ServerData& operator=(const ServerData&) = delete;
  // Opens the master store and the CPT sequence list of the program directory and sets
  // g_index and g_codeSeq.
  void open();

 private:
  std::unique_ptr<TIndex> index_;
  std::unique_ptr<CodeSeq> codeSeq_;
};

// False when staged data could not be moved; the user has been told and the server must end.
// `openData` runs once the data folder is complete (tests watch the order).
bool startUp(const std::string& programDir, StartupNotice& notice,
             const std::function<void()>& openData);

}  // namespace kes::server
