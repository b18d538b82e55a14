/*
 * Keeps one process-wide list of category names in first-seen order. addLoaded skips empty names
 * and matches exactly, add matches ignoring case, and rebuild clears the list and re-adds through
 * add, so names that differ only in case collapse to the first one seen.
 */
#include "userdata/bookmark_categories.h"

#include <algorithm>

#include "userdata/text_compare.h"

namespace kes::userdata {

void BookmarkCategories::addLoaded(std::string_view name) {
  if (name.empty()) return;  // a bookmark without a category names none
  if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.emplace_back(name);
}

void BookmarkCategories::add(std::string_view name) {
  auto same = [&](const std::string& n) { return equalsIgnoringCase(n, name); };
  if (std::none_of(names_.begin(), names_.end(), same)) names_.emplace_back(name);
}

void BookmarkCategories::rebuild(const std::vector<BookMark_Data>& first,
                                 const std::vector<BookMark_Data>& second) {
  names_.clear();
  for (const auto* list : {&first, &second})
    for (const auto& mark : *list)
      if (!mark.category.empty()) add(mark.category);
}

BookmarkCategories& bookmarkCategories() {
  // Built on the first call; every caller then shares this one list.
  static BookmarkCategories categories;
  return categories;
}

}  // namespace kes::userdata
