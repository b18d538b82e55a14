/*
 * Builds a flat list model from crosscode lines, keeping each line's display text and its code's
 * text side by side, so a list view can show the line and hand back that row's code through
 * CodeRole. makeCodeList wraps the model in a single-selection view, and selectedCode reads the
 * code back from it.
 */
#include "edits/windows/code_lines_model.h"

#include <QItemSelectionModel>
#include <QListView>

#include "ui/text_codec.h"

namespace kes::edits::ui {

CodeLinesModel::CodeLinesModel(const std::vector<CrosscodeLine>& lines, QObject* parent)
    : QAbstractListModel(parent) {
  lines_.reserve(lines.size());
  codes_.reserve(lines.size());
  for (const CrosscodeLine& line : lines) {
    lines_.push_back(kes::ui::fromData(line.text));
    // A line whose code is not valid gets an empty code, which selectedCode then returns as "no
    // code"; lines_ and codes_ always stay the same length.
    codes_.push_back(line.code.IsValid() ? kes::ui::fromData(line.code.ToText()) : QString());
  }
}

int CodeLinesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant CodeLinesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const auto row = static_cast<size_t>(index.row());
  // The tooltip gives the same full line as the display text.
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return lines_[row];
  if (role == CodeRole) return codes_[row];
  return {};
}

QListView* makeCodeList(const std::vector<CrosscodeLine>& lines, const QString& accessibleName,
                        QWidget* parent) {
  auto* list = new QListView(parent);
  // The model is parented to the list, so it is deleted with it.
  list->setModel(new CodeLinesModel(lines, list));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setUniformItemSizes(true);
  list->setAccessibleName(accessibleName);
  return list;
}

QString selectedCode(const QListView& list) {
  const QModelIndexList rows = list.selectionModel()->selectedRows();
  return rows.isEmpty() ? QString() : rows.first().data(CodeLinesModel::CodeRole).toString();
}

}  // namespace kes::edits::ui
