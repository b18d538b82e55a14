#include "server/lookup_result.h"

#include "codes/code_types.h"
#include "codes/keslib.h"
#include "server/lookup_operations.h"
#include "ui/text_codec.h"

namespace kes::server {
namespace {

// The diagnosis code set of the chosen code: 2 ICD-9-CM, 8 ICD-10-CM, or another format.
int chosenCodeSet(const LookupDialogOutcome& outcome) {
  int format = Keslib::getCodeFormat(outcome.code);
  // A V-code shape the lists do not hold (32) was resolved by the user like a shared one (16):
  // without this a confirmed pick would come back as nothing.
  bool resolved = outcome.resolvedCodeSet == CF_ICD9 || outcome.resolvedCodeSet == CF_ICD10;
  if ((format == CF_V_BOTH || format == CF_V_UNLISTED) && resolved) return outcome.resolvedCodeSet;
  return format;
}

}  // namespace

SingleLookupResult singleLookupResult(const LookupDialogOutcome& outcome,
                                      const QString& callerCode) {
  // A confirmation without a code (the window disables OK then, but the reply is what callers
  // rely on) hands nothing back: a caller must never read "confirmed" with an empty code.
  if (!outcome.confirmed || outcome.code.empty()) return {callerCode, QString(), kCancelled};
  return {ui::fromData(outcome.code), ui::fromData(outcome.description), kConfirmed};
}

DualLookupResult dualLookupResult(const LookupDialogOutcome& outcome) {
  if (!outcome.confirmed) return {};
  const QString chosen = ui::fromData(outcome.code);
  const QString chosenDescription = ui::fromData(outcome.description);
  const QString mapped = ui::fromData(outcome.mappedCode);
  const QString mappedDescription = ui::fromData(outcome.mappedDescription);
  switch (chosenCodeSet(outcome)) {
    case CF_ICD9:
      return {chosen, chosenDescription, mapped, mappedDescription, kConfirmedIcd9};
    case CF_ICD10:
      return {mapped, mappedDescription, chosen, chosenDescription, kConfirmedIcd10};
    default:
      return {};
  }
}

}  // namespace kes::server
