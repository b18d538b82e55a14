// What the lookup window hands to printing: the selected code, the search text and results,
// the user's stores and the edit readers it holds. The reports read only what they need;
// absent parts disable theirs.
#pragma once

#include <string>

#include "codes/packed_code.h"

class CCI;
class PrimaryPxMap;

namespace kes::search {
struct TreeModel;
}
namespace kes::userdata {
class MBookMark;
class StickyNotePair;
}  // namespace kes::userdata

namespace kes::print {

struct PrintContext {
  PackedCode code;               // the selected code (invalid: none)
  bool listingHasLines = false;  // the window's tabular listing shows lines
  std::string searchText;
  const search::TreeModel* resultTree = nullptr;  // the word-search results as shown
  bool hasIndexResults = false;                   // the window holds index results
  const userdata::MBookMark* bookmarks = nullptr;
  const userdata::StickyNotePair* notes = nullptr;
  bool network = false;  // the global stores count too
  CCI* cci = nullptr;    // the CCI edits in force (none: no CCI report)
  PrimaryPxMap* primaryProcedures = nullptr;  // of add-on codes (none: not in the notes report)

  // The selected code's text, or empty when there is none to report on.
  std::string selectedCodeText() const;
};

}  // namespace kes::print
