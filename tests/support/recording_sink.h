// A message sink for tests: records every message and answers from a queue.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "settings/message_sink.h"

namespace kes::test {

struct RecordedMessage {
  std::string text;
  std::string caption;
  Buttons buttons;
  Icon icon;
};

class RecordingSink final : public MessageSink {
 public:
  RecordingSink() : previous_(setMessageSink(this)) {}
  ~RecordingSink() override { setMessageSink(previous_); }
  RecordingSink(const RecordingSink&) = delete;
  RecordingSink& operator=(const RecordingSink&) = delete;

  // Answers given to the next questions, in order; once empty, `fallback` is used.
  std::deque<Answer> answers;
  Answer fallback = Answer::Ignore;

  std::vector<RecordedMessage> shown;
  std::vector<int> quitRequests;

  Answer show(std::string_view text, std::string_view caption, Buttons buttons,
              Icon icon) override {
    shown.push_back({std::string(text), std::string(caption), buttons, icon});
    if (buttons == Buttons::Ok) return Answer::Ok;
    if (answers.empty()) return fallback;
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  void requestQuit(int exitCode) override { quitRequests.push_back(exitCode); }

  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& m : shown) out.push_back(m.text);
    return out;
  }

 private:
  MessageSink* previous_;
};

}  // namespace kes::test
