/*
 * Presents a StickyNotePage's rows to Qt views as a five-column table, reading the page on every
 * call. Descriptions come from the page once per row key and are kept in a cache. reload() must
 * follow changes to the page's rows.
 */
#include "userdata/windows/sticky_note_rows_model.h"

#include "ui/text_codec.h"
#include "userdata/sticky_note_files.h"

namespace kes::userdata {

StickyNoteRowsModel::StickyNoteRowsModel(const StickyNotePage& page, QObject* parent)
    : QAbstractTableModel(parent), page_(page) {}

int StickyNoteRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(page_.rows().size());
}

int StickyNoteRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant StickyNoteRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || static_cast<size_t>(index.row()) >= page_.rows().size()) return {};
  const StickyNoteRow& row = page_.rows()[static_cast<size_t>(index.row())];
  // Tooltips are given only for the description and name columns.
  if (role == Qt::ToolTipRole) {
    // The description in full (the column may cut it), and the note itself on its name.
    if (index.column() == DescriptionColumn) return description(index.row());
    // The note's text is turned from its stored form into display text.
    if (index.column() == NameColumn) return ui::fromData(fromStoredText(row.text));
    return {};
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case CodeColumn: return ui::fromData(row.code);
    case DescriptionColumn: return description(index.row());
    case DateColumn: return ui::fromData(row.date);
    case NameColumn: return ui::fromData(row.name);
    // Filled in like the others, though the page keeps this column hidden.
    case IdentifierColumn: return ui::fromData(row.identifier);
  }
  return {};
}

QVariant StickyNoteRowsModel::headerData(int section, Qt::Orientation orientation,
                                         int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case CodeColumn: return tr("Code");
    case DescriptionColumn: return tr("Description");
    case DateColumn: return tr("Date Modified");
    case NameColumn: return tr("Note Name");
  }
  return {};
}

// Looks up the row's key in the cache; on a miss it asks the page and stores the answer, so a
// second row with the same key reuses it. The cache is mutable because data() is const.
QString StickyNoteRowsModel::description(int row) const {
  const QString key = ui::fromData(page_.rows()[static_cast<size_t>(row)].key);
  auto cached = descriptions_.constFind(key);
  if (cached != descriptions_.constEnd()) return *cached;
  return descriptions_[key] = ui::fromData(page_.description(static_cast<size_t>(row)));
}

void StickyNoteRowsModel::reload() {
  beginResetModel();
  endResetModel();
}

}  // namespace kes::userdata
