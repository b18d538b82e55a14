// The compiled data of the build's program directory (KES_TEST_PROG_DIR) opened the way the
// program opens it: process state, master store and code sequence in their process-wide slots.
// Tests over the full data skip when the build has not compiled it.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "codes/code_seq.h"
#include "settings/process_state.h"
#include "store/t_index.h"

namespace kes::test {

class CompiledProgram {
 public:
  CompiledProgram() = default;
  CompiledProgram(const CompiledProgram&) = delete;
  CompiledProgram& operator=(const CompiledProgram&) = delete;
  ~CompiledProgram() {
    if (!index_) return;
    g_index = nullptr;
    g_codeSeq = nullptr;
  }

  // Opens the program directory; false, with nothing opened, when a file of `needed` (names
  // in its data folder) is missing.
  bool open(std::initializer_list<const char*> needed) {
    const std::string dir = std::string(KES_TEST_PROG_DIR) + "/";
    for (const char* name : needed)
      if (!std::filesystem::exists(dir + "data/" + name)) return false;
    initProcessState(dir);
    seq_ = std::make_unique<CodeSeq>();
    g_codeSeq = seq_.get();
    index_ = std::make_unique<TIndex>();
    g_index = index_.get();
    return true;
  }

  static std::string missingMessage() { return std::string("no compiled data in ") + KES_TEST_PROG_DIR + "/data"; }

 private:
  std::unique_ptr<CodeSeq> seq_;
  std::unique_ptr<TIndex> index_;
};

}  // namespace kes::test
