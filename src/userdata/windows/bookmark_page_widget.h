// One page of the Bookmarks window: the code-type filter, the list and its buttons.
#pragma once

#include "userdata/bookmark_page.h"
#include "userdata/windows/list_page.h"

namespace kes::userdata {

class BookmarkRowsModel;

class BookmarkPageWidget : public ListPage {
  Q_OBJECT

 public:
  // `editor` runs the bookmark edit dialog.
  BookmarkPageWidget(BookmarkPage& page, BookmarkEditor editor, QWidget* parent = nullptr);

  BookmarkPage& page() { return page_; }
  QPushButton& editButton() { return button(0); }
  QPushButton& deleteButton() { return button(1); }
  QPushButton& goToButton() { return button(2); }

  void edit();
  void remove();
  void goTo();

 signals:
  // Go to Bookmark: the page has performed its OK step; the window closes and shows the code.
  void goToRequested(const PackedCode& code);

 protected:
  void rowChanged(std::optional<size_t> row) override;
  void filterChanged(uint32_t mask) override;
  void activated() override { goTo(); }
  void deleteKey() override { remove(); }  // does nothing on the read-only page
  void showMenu(const QPoint& at) override;

 private:
  void showSelection();
  void updateButtons();

  BookmarkPage& page_;
  BookmarkEditor editor_;
  BookmarkRowsModel* model_;
};

}  // namespace kes::userdata
