// The "ZORV" window with the wait cursor, shown while staged data moves into place.
#pragma once

#include <memory>

#include "server/startup.h"

class QWidget;

namespace kes::server {

class StartupNoticeWindow final : public StartupNotice {
 public:
  StartupNoticeWindow();
  ~StartupNoticeWindow() override;
  void show(std::string_view text) override;
  void close() override;
  // The window while it shows (screenshots).
  QWidget* window() const { return window_.get(); }

 private:
  std::unique_ptr<QWidget> window_;
};

}  // namespace kes::server
