// The bookmark store of a lookup: the personal list (editable, saved to the working user's
// "bookmark.dat") and, in a network installation, the global list read from the shared user's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codes/packed_code.h"
#include "print/print_data.h"
#include "userdata/bookmark_file.h"

namespace kes::userdata {

// Which list: bits that may be combined where counting.
enum BookmarkList : int { BM_PERSONAL = 1, BM_GLOBAL = 2 };

// What the Add Code dialog returns: the places to add the code to.
enum AddCodeTarget : int { ADD_TO_BOOKMARKS = 1, ADD_TO_STICKY_NOTES = 4 };

// The bookmark edit dialog: shown with these texts, it returns the edited description and
// category, or nothing when cancelled.
struct BookmarkEditRequest {
  std::string caption;  // "Personal Bookmark" or "Global Bookmark"
  std::string code;
  std::string description;
  std::string category;
};
struct BookmarkEdit {
  std::string description;
  std::string category;
};
using BookmarkEditor = std::function<std::optional<BookmarkEdit>(const BookmarkEditRequest&)>;

std::string bookmarkEditCaption(int list);

class MBookMark {
 public:
  // A relative global path is taken from the program directory.
  MBookMark(std::string personalPath, std::optional<std::string> globalPath);

  // Reads both files; a file that does not open leaves its list as it was.
  void Load();
  // Writes the personal list; false (after the messages) when it was not written.
  bool Save();
  // True when the code was already bookmarked or a bookmark was added; false when the edit
  // was cancelled or left both texts empty.
  bool Add(const PackedCode& code, std::string_view description, int target,
           const BookmarkEditor& edit);
  // Bookmarks in the lists selected by `which` (bits BM_PERSONAL, BM_GLOBAL); -1 otherwise.
  int GetCount(int which) const;
  // Appends the bookmark report of one list; the number of bookmarks reported.
  int GetBkMrks(int which, CPrintData& data) const;

  std::vector<BookMark_Data>& list(int which) { return which == BM_GLOBAL ? global_ : personal_; }
  const std::vector<BookMark_Data>& list(int which) const {
    return which == BM_GLOBAL ? global_ : personal_;
  }
  const std::string& personalPath() const { return personalPath_; }
  const std::optional<std::string>& globalPath() const { return globalPath_; }

 private:
  std::vector<BookMark_Data> personal_;
  std::vector<BookMark_Data> global_;
  std::string personalPath_;
  std::optional<std::string> globalPath_;
};

}  // namespace kes::userdata
