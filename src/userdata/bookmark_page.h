// What a page of the Bookmarks window shows and what its buttons do. The page works on a copy
// of its list; OK hands the copy back to the store.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codes/code_types.h"
#include "codes/packed_code.h"
#include "userdata/bookmark_store.h"

namespace kes::userdata {

struct BookmarkButtons {
  bool edit = false;
  bool remove = false;
  bool goTo = false;
};

class BookmarkPage {
 public:
  // `list` is BM_PERSONAL (editable) or BM_GLOBAL (read-only); `current` is the lookup's code.
  BookmarkPage(MBookMark& store, int list, const PackedCode& current);

  std::string caption() const { return list_ == BM_GLOBAL ? "Global" : "Personal"; }
  bool editable() const { return list_ == BM_PERSONAL; }

  // Shown rows in order; the others are held aside until the page is closed.
  const std::vector<BookMark_Data>& rows() const { return rows_; }
  size_t hiddenCount() const { return hidden_.size(); }
  // True when the row's code text is also in the other list (ignoring case).
  bool inOtherList(size_t row) const;

  // Code types whose boxes are ticked (CT_ICD9_VOL12 ... CT_ICD10CM); all at start.
  uint32_t filter() const { return filter_; }
  void setFilter(uint32_t codeTypes);

  std::optional<size_t> selected() const { return selected_; }
  void select(std::optional<size_t> row);  // a click in the list
  BookmarkButtons buttons() const;

  // Edit: replaces the selected row's description and category when the dialog gives OK.
  bool edit(const BookmarkEditor& editor);
  // Delete: on an editable page removes the selected row.
  bool remove();
  // Go to Bookmark: the selected row's code; the page then performs its OK step.
  std::optional<PackedCode> goTo();

  // OK of the window: the page's list replaces the store's list when anything changed.
  void ok();
  // Cancel of the window: the store's lists stay as they were.
  void cancel();

 private:
  std::vector<BookMark_Data> pageList() const;  // hidden bookmarks, then the rows
  void refill(std::vector<BookMark_Data> from);
  void rebuildCategories() const;

  MBookMark& store_;
  int list_;
  uint32_t filter_ = CT_ALL;
  std::vector<BookMark_Data> rows_;
  std::vector<BookMark_Data> hidden_;
  std::optional<size_t> selected_;
  bool buttonsOff_ = false;
  bool changed_ = false;
};

// The Bookmarks window: one page per list (the global page only in a network installation).
// It opens on the page that was active when it last closed.
class BookmarkSheet {
 public:
  BookmarkSheet(MBookMark& store, bool network, const PackedCode& current);

  std::vector<std::unique_ptr<BookmarkPage>>& pages() { return pages_; }
  int activePage() const { return active_; }
  void setActivePage(int page);
  // Every page hands its rows back and the store is saved; true (the window closes with OK).
  bool ok();
  void cancel();

 private:
  MBookMark& store_;
  std::vector<std::unique_ptr<BookmarkPage>> pages_;
  int active_ = 0;
};

}  // namespace kes::userdata
