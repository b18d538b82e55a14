/*
 * Models the Bookmarks window apart from its widgets. A BookmarkPage copies one list from the
 * store and splits it by the code-type filter into shown rows and hidden bookmarks. It tracks the
 * selection and whether anything changed. Its ok writes the hidden bookmarks and then the rows
 * back, and both ok and cancel rebuild the shared category list from the store. A BookmarkSheet
 * owns one page per list, calls ok or cancel on each page, saves the store on OK and remembers the
 * active page.
 */
#include "userdata/bookmark_page.h"

#include <algorithm>

#include "settings/settings_keys.h"
#include "settings/window_state.h"
#include "userdata/bookmark_categories.h"
#include "userdata/code_text.h"
#include "userdata/text_compare.h"

namespace kes::userdata {

namespace {

// Any value other than BM_GLOBAL counts as the personal list, so the other list of BM_PERSONAL is
// BM_GLOBAL.
int otherListOf(int list) { return list == BM_GLOBAL ? BM_PERSONAL : BM_GLOBAL; }

}  // namespace

BookmarkPage::BookmarkPage(MBookMark& store, int list, const PackedCode& current)
    : store_(store), list_(list) {
  refill(store_.list(list_));
  const std::string currentText = codeKeyText(current);
  auto match = std::find_if(rows_.begin(), rows_.end(), [&](const BookMark_Data& mark) {
    return equalsIgnoringCase(mark.code, currentText);
  });
  // When the current code is not bookmarked the first row is selected, and the selection stays
  // empty when there are no rows.
  if (match != rows_.end())
    selected_ = static_cast<size_t>(match - rows_.begin());
  else if (!rows_.empty())
    selected_ = 0;
}

void BookmarkPage::refill(std::vector<BookMark_Data> from) {
  rows_.clear();
  hidden_.clear();
  for (auto& mark : from) {
    // A bookmark is shown when its code type shares a bit with the filter; otherwise it is kept
    // aside so that ok still saves it.
    uint32_t type = readBookmarkCode(mark.code, mark.description).CodeType();
    (type & filter_ ? rows_ : hidden_).push_back(std::move(mark));
  }
}

std::vector<BookMark_Data> BookmarkPage::pageList() const {
  std::vector<BookMark_Data> all = hidden_;
  all.insert(all.end(), rows_.begin(), rows_.end());
  return all;
}

bool BookmarkPage::inOtherList(size_t row) const {
  const auto& other = store_.list(otherListOf(list_));
  return row < rows_.size() && std::any_of(other.begin(), other.end(), [&](const auto& mark) {
           return equalsIgnoringCase(mark.code, rows_[row].code);
         });
}

void BookmarkPage::setFilter(uint32_t codeTypes) {
  buttonsOff_ = true;
  filter_ = codeTypes;
  // The split is redone over the hidden bookmarks and the shown rows, so a wider filter brings
  // hidden ones back; the buttons stay off until the next click.
  refill(pageList());
  selected_.reset();
}

void BookmarkPage::select(std::optional<size_t> row) {
  selected_ = row && *row < rows_.size() ? row : std::nullopt;
  buttonsOff_ = false;
}

BookmarkButtons BookmarkPage::buttons() const {
  if (buttonsOff_ || !selected_) return {};
  return {editable(), editable(), true};
}

bool BookmarkPage::edit(const BookmarkEditor& editor) {
  if (!editable() || !selected_) return false;
  BookMark_Data& row = rows_[*selected_];
  std::optional<BookmarkEdit> edited =
      editor({bookmarkEditCaption(list_), row.code, row.description, row.category});
  if (!edited) return false;
  // The lengths are cut to the edit limit and to the file's category field, so a saved record
  // holds exactly what the page shows.
  row.description = edited->description.substr(0, kBookmarkDescriptionLimit);
  row.category = edited->category.substr(0, kBookmarkCategoryWidth);
  if (!row.category.empty()) bookmarkCategories().add(row.category);
  changed_ = true;
  return true;
}

bool BookmarkPage::remove() {
  if (!editable() || !selected_) return false;
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(*selected_));
  if (rows_.empty())
    selected_.reset();
  else
    selected_ = std::min(*selected_, rows_.size() - 1);
  changed_ = true;
  return true;
}

std::optional<PackedCode> BookmarkPage::goTo() {
  if (!selected_) return std::nullopt;
  const BookMark_Data& row = rows_[*selected_];
  PackedCode code = PackedCode::FromText(rowCodeText(row.code, row.description));
  ok();
  return code;
}

void BookmarkPage::ok() {
  // The list is written even without edits while anything is hidden; the stored order then becomes
  // the hidden bookmarks followed by the shown rows.
  if (changed_ || !hidden_.empty()) store_.list(list_) = pageList();
  rebuildCategories();
}

void BookmarkPage::cancel() { rebuildCategories(); }

void BookmarkPage::rebuildCategories() const {
  bookmarkCategories().rebuild(store_.list(list_), store_.list(otherListOf(list_)));
}

BookmarkSheet::BookmarkSheet(MBookMark& store, bool network, const PackedCode& current)
    : store_(store) {
  pages_.push_back(std::make_unique<BookmarkPage>(store, BM_PERSONAL, current));
  if (network) pages_.push_back(std::make_unique<BookmarkPage>(store, BM_GLOBAL, current));
  setActivePage(restoreActivePage(keys::kSheetNetworkBookmark));
}

void BookmarkSheet::setActivePage(int page) {
  active_ = page >= 0 && page < static_cast<int>(pages_.size()) ? page : 0;
}

bool BookmarkSheet::ok() {
  for (auto& page : pages_) page->ok();
  store_.Save();
  saveActivePage(keys::kSheetNetworkBookmark, active_);
  return true;
}

void BookmarkSheet::cancel() {
  for (auto& page : pages_) page->cancel();
  saveActivePage(keys::kSheetNetworkBookmark, active_);
}

}  // namespace kes::userdata
