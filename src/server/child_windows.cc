#include "server/child_windows.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace kes::server {

bool closeChildWindows(QWidget& window) {
  std::vector<QPointer<QWidget>> open;
  for (QWidget* child : window.findChildren<QWidget*>())
    if (child->isWindow() && child->isVisible()) open.emplace_back(child);
  for (const QPointer<QWidget>& child : open) {
    if (!child) continue;  // closing an earlier one took it with it
    // done(), not reject(): a question that must be answered refuses reject().
    if (auto* dialog = qobject_cast<QDialog*>(child.data())) dialog->done(QDialog::Rejected);
    else child->close();
  }
  return !open.empty();
}

}  // namespace kes::server
