// One page of the Bookmarks window: the code-type filter, the list and its buttons.
#pragma once

#include <QWidget>

#include "userdata/bookmark_page.h"

class QPushButton;
class QTreeView;

namespace kes::userdata {

class BookmarkRowsModel;
class CodeTypeFilter;

class BookmarkPageWidget : public QWidget {
  Q_OBJECT

 public:
  // `editor` runs the bookmark edit dialog.
  BookmarkPageWidget(BookmarkPage& page, BookmarkEditor editor, QWidget* parent = nullptr);

  BookmarkPage& page() { return page_; }
  QTreeView& list() { return *list_; }
  CodeTypeFilter& filter() { return *filter_; }
  QPushButton& editButton() { return *edit_; }
  QPushButton& deleteButton() { return *delete_; }
  QPushButton& goToButton() { return *goTo_; }

  void edit();
  void remove();
  void goTo();

 signals:
  // Go to Bookmark: the page has performed its OK step; the window closes and shows the code.
  void goToRequested(const PackedCode& code);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showSelection();
  void updateButtons();
  void showMenu(const QPoint& at);

  BookmarkPage& page_;
  BookmarkEditor editor_;
  BookmarkRowsModel* model_;
  CodeTypeFilter* filter_;
  QTreeView* list_;
  QPushButton* edit_;
  QPushButton* delete_;
  QPushButton* goTo_;
};

}  // namespace kes::userdata
