// How an engine shows a message or asks a question without knowing about windows.
// The windows implement this with message boxes; tests implement it with a recorder;
// command-line tools write to standard error and answer "Ignore".
#pragma once

#include <string>
#include <string_view>

namespace kes {

enum class Answer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNo, YesNoCancel };

// The symbol a message box shows beside its text.
enum class Icon { None, Information, Warning, Question, Error };

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Shows `text` with `caption`, the given buttons and icon; returns the button chosen.
  virtual Answer show(std::string_view text, std::string_view caption, Buttons buttons,
                      Icon icon = Icon::None) = 0;
  // Asks the program to end with `exitCode` once the current call returns.
  virtual void requestQuit(int exitCode) = 0;
};

// The process-wide sink. Never null: without an installed sink messages go to
// standard error and every question is answered with its last (most passive) button.
MessageSink& messages();
// Installs `sink` (null restores the default) and returns the previous one.
MessageSink* setMessageSink(MessageSink* sink);

// Shorthand for an informational box with an OK button.
inline void showMessage(std::string_view text, std::string_view caption = "",
                        Icon icon = Icon::None) {
  messages().show(text, caption, Buttons::Ok, icon);
}

}  // namespace kes
