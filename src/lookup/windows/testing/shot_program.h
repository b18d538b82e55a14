// What a screenshot program of the lookup window sets up: the compiled data in a temporary
// program directory, and messages written to standard error, as no one is there to answer a box.
#pragma once

#include <cstdio>
#include <string_view>

#include "lookup/windows/testing/program_env.h"
#include "screenshot.h"
#include "settings/message_sink.h"

namespace kes::lookup::testing {

class ShotProgram final : public MessageSink {
 public:
  // `name` names the program in its complaint about missing data.
  explicit ShotProgram(const char* name) : env_(kes::test::screenshotProgDir()) {
    if (!env_.ok()) std::fprintf(stderr, "%s: no compiled data (run make data)\n", name);
    previous_ = setMessageSink(this);
  }
  ~ShotProgram() override { setMessageSink(previous_); }
  ShotProgram(const ShotProgram&) = delete;
  ShotProgram& operator=(const ShotProgram&) = delete;

  bool ok() const { return env_.ok(); }

  Answer show(std::string_view text, std::string_view, Buttons, Icon) override {
    std::fprintf(stderr, "message: %.*s\n", int(text.size()), text.data());
    return Answer::Ignore;
  }
  void requestQuit(int) override {}

 private:
  ProgramEnv env_;
  MessageSink* previous_ = nullptr;
};

}  // namespace kes::lookup::testing
