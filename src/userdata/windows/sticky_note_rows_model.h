// The rows of a Sticky Notes page as a table: code, its description, the note's date and name,
// and the note's identifier (a column the page keeps hidden).
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

#include "userdata/sticky_note_page.h"

namespace kes::userdata {

class StickyNoteRowsModel : public QAbstractTableModel {
 public:
  enum Column { CodeColumn, DescriptionColumn, DateColumn, NameColumn, IdentifierColumn,
                ColumnCount };

  explicit StickyNoteRowsModel(const StickyNotePage& page, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void reload();

 private:
  // Descriptions are read from the store as rows are shown, once per code.
  QString description(int row) const;

  const StickyNotePage& page_;
  mutable QHash<QString, QString> descriptions_;
};

}  // namespace kes::userdata
