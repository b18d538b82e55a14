// A list of rows with columns, as the Bookmarks and Sticky Notes pages show: whole rows
// selected, no tree lines, uniform row heights (fast with thousands of rows).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>

class QAbstractItemModel;
class QTreeView;

namespace kes::userdata {

// `widths`: the starting width of each column, in device-independent pixels.
QTreeView* makeReportList(QAbstractItemModel* model, std::initializer_list<int> widths);

// Makes `row` the list's selected and current row and scrolls it into view; nothing clears
// the selection.
void showRow(QTreeView& list, std::optional<size_t> row);

}  // namespace kes::userdata
