// A scratch program directory for the edit fuzzers, and a message sink that shows nothing
// and answers every question with Ignore.
#pragma once

#include <filesystem>
#include <string>

#include "../store/fuzz_files.h"
#include "settings/message_sink.h"
#include "settings/process_state.h"

namespace kes::fuzz {

class QuietSink final : public MessageSink {
 public:
  Answer show(std::string_view, std::string_view, Buttons, Icon) override { return Answer::Ignore; }
  void requestQuit(int) override {}
};

// Makes the scratch folder the program directory (with data/ inside) once.
inline void useScratchProgramDir() {
  static bool done = [] {
    static QuietSink sink;
    setMessageSink(&sink);
    std::filesystem::create_directories(scratchDir() / "data");
    initProcessState(scratchDir().string());
    return true;
  }();
  (void)done;
}

}  // namespace kes::fuzz
