// What the search benchmarks need around the engines: the program state of the compiled full
// data (KES_TEST_PROG_DIR), its master store and code sequence, and a message sink that
// answers every message silently.
#pragma once

#include <memory>
#include <string>

#include "codes/code_seq.h"
#include "settings/message_sink.h"
#include "settings/process_state.h"
#include "store/t_index.h"

namespace kes::bench {

inline const std::string& progDir() {
  static const std::string dir = std::string(KES_TEST_PROG_DIR) + "/";
  return dir;
}

class QuietSink final : public MessageSink {
 public:
  Answer show(std::string_view, std::string_view, Buttons, Icon) override { return Answer::Ignore; }
  void requestQuit(int) override {}
};

struct FullDataWorld {
  QuietSink sink;
  std::unique_ptr<CodeSeq> seq;
  std::unique_ptr<TIndex> index;
  FullDataWorld() {
    setMessageSink(&sink);
    initProcessState(progDir());
    seq = std::make_unique<CodeSeq>();
    g_codeSeq = seq.get();
    index = std::make_unique<TIndex>();
    g_index = index.get();
  }
};

}  // namespace kes::bench
