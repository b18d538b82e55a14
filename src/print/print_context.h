// What the lookup window hands to printing: the selected code, the search text and results,
// and the user's stores. The reports read only what they need; absent parts disable theirs.
#pragma once

#include <string>

#include "codes/packed_code.h"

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

  // The selected code's text, or empty when there is none to report on.
  std::string selectedCodeText() const;
};

}  // namespace kes::print
