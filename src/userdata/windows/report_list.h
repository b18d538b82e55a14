// A list of rows with columns, as the Bookmarks and Sticky Notes pages show: whole rows
// selected, no tree lines, uniform row heights (fast with thousands of rows).
#pragma once

#include <initializer_list>

class QAbstractItemModel;
class QTreeView;

namespace kes::userdata {

// `widths`: the starting width of each column, in device-independent pixels.
QTreeView* makeReportList(QAbstractItemModel* model, std::initializer_list<int> widths);

}  // namespace kes::userdata
