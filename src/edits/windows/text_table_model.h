// Rows of texts under column headers, sortable by any column; the lists of the viewers.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace kes::edits::ui {

class TextTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  TextTableModel(QStringList headers, std::vector<QStringList> rows, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // Case-sensitive text order; equal texts keep their order; selections follow their rows.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  QString text(int row, int column) const;
  // The first row whose text in `column` begins with `prefix` (ignoring case), or -1.
  int findPrefix(int column, const QString& prefix) const;

 private:
  QStringList headers_;
  std::vector<QStringList> rows_;
};

}  // namespace kes::edits::ui
