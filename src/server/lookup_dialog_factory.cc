// The one place that picks the lookup window (see lookup_dialog.h).
#include "server/lookup_dialog.h"
#include "server/stand_in_lookup_dialog.h"

namespace kes::server {

std::unique_ptr<LookupDialog> createLookupDialog(const LookupDialogRequest& request) {
  return std::make_unique<StandInLookupDialog>(request);
}

}  // namespace kes::server
