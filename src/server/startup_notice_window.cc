/*
 * Shows the start-up notice as a parentless dialog and holds the wait cursor until close. Close
 * can be called any number of times, and the destructor calls it too.
 */
#include "server/startup_notice_window.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/text_codec.h"

namespace kes::server {

StartupNoticeWindow::StartupNoticeWindow() = default;

StartupNoticeWindow::~StartupNoticeWindow() { close(); }

void StartupNoticeWindow::show(std::string_view text) {
  window_ = std::make_unique<QWidget>(nullptr, Qt::Dialog);
  window_->setWindowTitle("ZORV");
  auto* label = new QLabel(ui::fromData(text));
  label->setAccessibleName(label->text());
  auto* layout = new QVBoxLayout(window_.get());
  layout->addWidget(label);
  window_->show();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The move blocks the event loop: paint the window before it starts.
  QApplication::processEvents();
}

void StartupNoticeWindow::close() {
  // Without a window there is no override cursor to restore, so a second close does nothing.
  if (!window_) return;
  QApplication::restoreOverrideCursor();
  window_.reset();
}

}  // namespace kes::server
