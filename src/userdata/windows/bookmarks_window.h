// The Bookmarks window: a page for the personal bookmarks and, in a network installation, a
// read-only page for the global ones. OK saves the personal bookmarks.
#pragma once

#include <QDialog>
#include <vector>

#include "userdata/bookmark_page.h"

class QTabWidget;

namespace kes::userdata {

class BookmarkPageWidget;

class BookmarksWindow : public QDialog {
  Q_OBJECT

 public:
  BookmarksWindow(MBookMark& store, bool network, const PackedCode& current,
                  QWidget* parent = nullptr);

  QTabWidget& tabs() { return *tabs_; }
  BookmarkPageWidget& page(int index) { return *pages_.at(static_cast<size_t>(index)); }
  int pageCount() const { return static_cast<int>(pages_.size()); }

  void accept() override;
  void reject() override;

 signals:
  // Go to Bookmark: the lookup window shows this code (the window has closed with OK).
  void showCodeRequested(const PackedCode& code);

 private:
  BookmarkSheet sheet_;
  QTabWidget* tabs_;
  std::vector<BookmarkPageWidget*> pages_;
};

}  // namespace kes::userdata
