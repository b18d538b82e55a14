// The one list of bookmark category names of the process, shared by the bookmark store,
// the Bookmarks window and the bookmark edit dialog. Names keep the order they first appeared in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "userdata/bookmark_file.h"

namespace kes::userdata {

class BookmarkCategories {
 public:
  // A name read from a file: added unless empty or the very same name (same case) is present.
  void addLoaded(std::string_view name);
  // A name typed or chosen: added unless a name equal to it ignoring case is present.
  void add(std::string_view name);
  // Starts again from the non-empty categories of `first`, then those of `second`.
  void rebuild(const std::vector<BookMark_Data>& first, const std::vector<BookMark_Data>& second);

  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

BookmarkCategories& bookmarkCategories();

}  // namespace kes::userdata
