/*
 * Presents a BookmarkPage's rows to Qt views as a three-column table, reading the page on every
 * call rather than keeping a copy. Because of that, reload() must follow any change to the page's
 * rows so views drop their indexes and ask again. The code column also carries an icon: the
 * other-list marker where the page reports the row as in the other list, and an icon that paints
 * nothing elsewhere.
 */
#include "userdata/windows/bookmark_rows_model.h"

#include "ui/painted_icon.h"
#include "ui/text_codec.h"
#include "userdata/windows/other_list_marker.h"

namespace kes::userdata {

BookmarkRowsModel::BookmarkRowsModel(const BookmarkPage& page, QObject* parent)
    : QAbstractTableModel(parent),
      page_(page),
      marker_(otherListMarker()),
      noMarker_(ui::paintedIcon([](QPainter&, const QRectF&, bool) {})) {}

int BookmarkRowsModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has rows, and the count is read from the page at call
  // time.
  return parent.isValid() ? 0 : static_cast<int>(page_.rows().size());
}

int BookmarkRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant BookmarkRowsModel::data(const QModelIndex& index, int role) const {
  // Guards against a view asking for a row after the page shrank but before reload() reached it.
  if (!index.isValid() || static_cast<size_t>(index.row()) >= page_.rows().size()) return {};
  const BookMark_Data& mark = page_.rows()[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case CodeColumn: return ui::fromData(mark.code);
        case CategoryColumn: return ui::fromData(mark.category);
        case DescriptionColumn:
          // One line in the list; the whole text is in the tooltip and the edit dialog.
          return ui::fromData(mark.description).replace('\n', QLatin1Char(' '));
      }
      break;
    case Qt::ToolTipRole:
      if (index.column() == DescriptionColumn) return ui::fromData(mark.description);
      if (index.column() == CodeColumn && page_.inOtherList(static_cast<size_t>(index.row())))
        return page_.editable() ? tr("Also a global bookmark") : tr("Also a personal bookmark");
      break;
    case Qt::DecorationRole:
      // Rows without the mark keep its place, so the codes line up.
      if (index.column() == CodeColumn)
        return page_.inOtherList(static_cast<size_t>(index.row())) ? marker_ : noMarker_;
      break;
  }
  return {};
}

QVariant BookmarkRowsModel::headerData(int section, Qt::Orientation orientation,
                                       int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case CodeColumn: return tr("  Code");
    case CategoryColumn: return tr("Category");
    case DescriptionColumn: return tr("Description");
  }
  return {};
}

void BookmarkRowsModel::reload() {
  // Nothing happens between begin and end because the data lives in the page; the reset only makes
  // views discard indexes and re-read.
  beginResetModel();
  endResetModel();
}

}  // namespace kes::userdata
