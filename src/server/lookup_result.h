// What a lookup operation hands back once its window has ended.
#pragma once

#include <QString>

#include "server/lookup_dialog.h"

namespace kes::server {

struct SingleLookupResult {
  QString code;
  QString description;
  int flag = 0;
};

struct DualLookupResult {
  QString icd9Code, icd9Description;
  QString icd10Code, icd10Description;
  int flag = 0;
};

// Confirmed: the chosen code and description, flag 1. Cancelled, or confirmed without a code:
// the caller's code exactly as it came, no description, flag 0.
SingleLookupResult singleLookupResult(const LookupDialogOutcome& outcome,
                                      const QString& callerCode);

// Confirmed with an ICD-9-CM code: the ICD-9-CM pair is the choice and the ICD-10-CM pair the
// mapped code, flag 0x200000; with an ICD-10-CM code the other way round, flag 0x400000. A V
// code both sets share counts for the set the user resolved it to. Cancelled, or a code of
// neither set: empty pairs, flag 0.
DualLookupResult dualLookupResult(const LookupDialogOutcome& outcome);

}  // namespace kes::server
