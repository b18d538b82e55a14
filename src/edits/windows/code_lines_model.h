// A list of code lines ("code description"), each remembering its code's text.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

#include "edits/crosscodes.h"

class QListView;
class QWidget;

namespace kes::edits::ui {

class CodeLinesModel : public QAbstractListModel {
  Q_OBJECT

 public:
  static constexpr int CodeRole = Qt::UserRole;

  explicit CodeLinesModel(const std::vector<CrosscodeLine>& lines, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  std::vector<QString> lines_, codes_;
};

// A list view of code lines with one row selected at a time.
QListView* makeCodeList(const std::vector<CrosscodeLine>& lines, const QString& accessibleName,
                        QWidget* parent);
// The code text of the list's selected line; empty without a selection or for a line whose
// code is not valid.
QString selectedCode(const QListView& list);

}  // namespace kes::edits::ui
