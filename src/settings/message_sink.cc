/*
 * Routes messages to an installed sink or, when none is set, to a built-in one that writes to
 * standard error and answers at once. setMessageSink swaps the global pointer and returns the old
 * one so a caller can restore it.
 */
#include "settings/message_sink.h"

#include <cstdio>

namespace kes {
namespace {

class StderrSink final : public MessageSink {
 public:
  Answer show(std::string_view text, std::string_view caption, Buttons buttons, Icon) override {
    if (caption.empty())
      std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
    else
      std::fprintf(stderr, "%.*s: %.*s\n", int(caption.size()), caption.data(), int(text.size()),
                   text.data());
    // With no one to ask, each button set gets its most passive choice (Cancel, Ignore or No); a
    // plain OK box gets Ok.
    switch (buttons) {
      case Buttons::Ok: return Answer::Ok;
      case Buttons::OkCancel: return Answer::Cancel;
      case Buttons::AbortRetryIgnore: return Answer::Ignore;
      case Buttons::YesNo: return Answer::No;
      case Buttons::YesNoCancel: return Answer::Cancel;
    }
    return Answer::Ok;
  }
  void requestQuit(int) override {}
};

StderrSink g_stderrSink;
MessageSink* g_sink = nullptr;

}  // namespace

MessageSink& messages() { return g_sink ? *g_sink : g_stderrSink; }

MessageSink* setMessageSink(MessageSink* sink) {
  MessageSink* previous = g_sink;
  g_sink = sink;
  return previous;
}

}  // namespace kes
