// The windows' message sink: engine messages and questions as QMessageBox dialogs, with the
// caption, text, buttons and icon the engine gives. Texts are the data's single-byte code page
// (Windows-1252) and are converted for display.
#pragma once

#include <QPointer>
#include <QWidget>

#include "settings/message_sink.h"

namespace kes::ui {

class QtMessageSink final : public MessageSink {
 public:
  // Installs itself as the process-wide sink until destroyed. `owner` (may be null) is the
  // window the boxes are modal over; it can be changed as windows open and close.
  explicit QtMessageSink(QWidget* owner = nullptr);
  ~QtMessageSink() override;
  QtMessageSink(const QtMessageSink&) = delete;
  QtMessageSink& operator=(const QtMessageSink&) = delete;

  void setOwner(QWidget* owner) { owner_ = owner; }
  QWidget* owner() const { return owner_; }

  Answer show(std::string_view text, std::string_view caption, Buttons buttons,
              Icon icon) override;
  // Records the request; the application reads it when the current call returns.
  void requestQuit(int exitCode) override;
  bool quitRequested() const { return quitRequested_; }
  int quitExitCode() const { return quitExitCode_; }

 private:
  QPointer<QWidget> owner_;
  MessageSink* previous_;
  bool quitRequested_ = false;
  int quitExitCode_ = 0;
};

}  // namespace kes::ui
