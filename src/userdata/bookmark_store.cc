/*
 * Holds the personal and the optional global bookmark list and moves them between files, the edit
 * dialog and reports. Load decodes each file and registers its categories through addLoaded. Add
 * rejects a code already present, asks the editor, registers the category and appends. Save writes
 * only the personal list, and GetCount and GetBkMrks read the lists by the BM_ bits.
 */
#include "userdata/bookmark_store.h"

#include "settings/message_sink.h"
#include "settings/process_state.h"
#include "userdata/bookmark_categories.h"
#include "userdata/code_text.h"
#include "userdata/user_file_io.h"

namespace kes::userdata {

namespace {

// A file that cannot be read leaves list untouched and returns false; a readable one replaces list
// entirely.
bool loadList(const std::string& path, std::vector<BookMark_Data>& list) {
  std::optional<std::string> bytes = readFileBytes(path);
  if (!bytes) return false;
  list = decodeBookmarks(*bytes);
  for (const auto& mark : list) bookmarkCategories().addLoaded(mark.category);
  return true;
}

}  // namespace

std::string bookmarkEditCaption(int list) {
  return list == BM_GLOBAL ? "Global Bookmark" : "Personal Bookmark";
}

MBookMark::MBookMark(std::string personalPath, std::optional<std::string> globalPath)
    : personalPath_(std::move(personalPath)), globalPath_(std::move(globalPath)) {
  // Only a non-empty path that does not start with '/' is prefixed with the program directory; an
  // empty path is kept as it is.
  if (globalPath_ && !globalPath_->empty() && globalPath_->front() != '/')
    globalPath_ = state().programDir + *globalPath_;
}

void MBookMark::Load() {
  loadList(personalPath_, personal_);
  if (globalPath_) loadList(*globalPath_, global_);
}

bool MBookMark::Save() {
  // Only WriteFailed shows a message here; CannotCreate returns false silently.
  switch (replaceFileAsking(personalPath_, encodeBookmarks(personal_))) {
    case ReplaceResult::Ok:
      return true;
    case ReplaceResult::WriteFailed:
      showMessage("System Error saving bookmarks", "", Icon::Error);
      return false;
    case ReplaceResult::CannotCreate:
      return false;
  }
  return false;
}

bool MBookMark::Add(const PackedCode& code, std::string_view description, int target,
                    const BookmarkEditor& edit) {
  if (target != BM_PERSONAL && target != BM_GLOBAL) return false;
  std::vector<BookMark_Data>& marks = list(target);
  for (const auto& mark : marks) {
    // Duplicates are found by the code read back from each stored bookmark rather than by its
    // text, and they count as success.
    if (readBookmarkCode(mark.code, mark.description) == code) {
      showMessage("There is already a bookmark for this code");
      return true;
    }
  }
  std::optional<BookmarkEdit> edited =
      edit({bookmarkEditCaption(target), code.ToText(), std::string(description), ""});
  if (!edited) return false;
  std::string newDescription = edited->description.substr(0, kBookmarkDescriptionLimit);
  std::string newCategory = edited->category.substr(0, kBookmarkCategoryWidth);
  if (!newCategory.empty()) bookmarkCategories().add(newCategory);
  // With both texts empty no bookmark is added, and false is returned as for a cancelled dialog.
  if (newDescription.empty() && newCategory.empty()) return false;
  marks.push_back({codeKeyText(code), std::move(newDescription), std::move(newCategory)});
  return true;
}

int MBookMark::GetCount(int which) const {
  // Valid values are 1, 2 and 3; for example, 3 adds the sizes of both lists.
  if (which < BM_PERSONAL || which > (BM_PERSONAL | BM_GLOBAL)) {
    showMessage(
        "Invalid arg for function: MBookMark::GetCount().  Read comments for valid options.");
    return -1;
  }
  int count = 0;
  if (which & BM_PERSONAL) count += static_cast<int>(personal_.size());
  if (which & BM_GLOBAL) count += static_cast<int>(global_.size());
  return count;
}

int MBookMark::GetBkMrks(int which, CPrintData& data) const {
  if (which != BM_PERSONAL && which != BM_GLOBAL) {
    showMessage(
        "Invalid second arg for function: MBookMark::GetBkMrks().  Read comments for valid "
        "options.");
    return 0;
  }
  const std::vector<BookMark_Data>& marks = list(which);
  // An empty list leaves data unchanged and reports 0.
  if (marks.empty()) return 0;
  data.title = "Bookmarks";
  data.columns.clear();
  data.addColumn("Code", 0.0);
  data.addColumn("Category", 0.75);
  data.addColumn("Bookmark", 2.0);
  // One heading record comes first, then one record per bookmark with its code, category and
  // description.
  data.addRecord({which == BM_PERSONAL ? "\nPersonal Bookmarks" : "\nGlobal Bookmarks"},
                 kPrintItemHeading);
  for (const auto& mark : marks) data.addRecord({mark.code, mark.category, mark.description});
  return static_cast<int>(marks.size());
}

}  // namespace kes::userdata
