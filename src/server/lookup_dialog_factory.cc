// The one place that picks the lookup window (see lookup_dialog.h).
#include "server/lookup_dialog.h"
#include "server/lookup_window.h"

namespace kes::server {

std::unique_ptr<LookupDialog> createLookupDialog(const LookupDialogRequest& request) {
  return std::make_unique<LookupWindow>(request);
}

}  // namespace kes::server
