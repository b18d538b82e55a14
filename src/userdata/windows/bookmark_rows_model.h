// The rows of a Bookmarks page as a table: code (with the mark of a code that is in the other
// list too), category, description.
#pragma once

#include <QAbstractTableModel>
#include <QIcon>

#include "userdata/bookmark_page.h"

namespace kes::userdata {

class BookmarkRowsModel : public QAbstractTableModel {
 public:
  enum Column { CodeColumn, CategoryColumn, DescriptionColumn, ColumnCount };

  explicit BookmarkRowsModel(const BookmarkPage& page, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The page's rows changed (a filter, an edit, a removal).
  void reload();

 private:
  const BookmarkPage& page_;
  QIcon marker_;
  QIcon noMarker_;
};

}  // namespace kes::userdata
